#pragma once

#include "Controller.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace vl {

class ControllerNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One instance per controller type. Register-unless-registered, start at the
// first look-up, bind to the route current at that moment, release with that
// route unless permanent or bound to a dialog.
class ControllerRegistry {
public:
    using RouteId = int;
    static constexpr RouteId NoRoute = 0;

    ControllerRegistry() = default;
    ControllerRegistry(const ControllerRegistry&) = delete;
    ControllerRegistry& operator=(const ControllerRegistry&) = delete;
    ~ControllerRegistry();

    template <typename T> T* put(std::unique_ptr<T> instance, bool permanent = false) {
        putEntry(typeid(T), std::move(instance), permanent);
        return find<T>();
    }

    template <typename T> T* find() { return static_cast<T*>(findEntry(typeid(T))); }

    template <typename T> bool isRegistered() const { return m_entries.count(typeid(T)) > 0; }

    // Route bookkeeping, driven by the navigator.
    void routePushed(RouteId id, bool isDialog);
    void routeUncovered(RouteId id);
    void routeRemoved(RouteId id);
    void routeDisposed(RouteId id);
    RouteId currentRoute() const { return m_current; }

    // Releases every controller, newest registration first, while what they
    // use is still alive; the owner calls it before tearing that down.
    void releaseAll();

    // Tests and diagnostics.
    bool isMarkedForRelease(std::type_index type) const;

private:
    struct Entry {
        std::unique_ptr<Controller> instance;
        bool permanent = false;
        bool started = false;
        RouteId route = NoRoute;
        bool markedForRelease = false;
        quint64 order = 0; // registration order, for shutdown
    };
    struct HeldAside {
        std::type_index type;
        std::unique_ptr<Controller> instance;
        RouteId route;
        quint64 order;
    };

    void putEntry(std::type_index type, std::unique_ptr<Controller> instance, bool permanent);
    Controller* findEntry(std::type_index type);
    bool isDialog(RouteId id) const;

    std::map<std::type_index, Entry> m_entries;
    std::vector<HeldAside> m_heldAside;
    std::map<RouteId, bool> m_routeIsDialog;
    RouteId m_current = NoRoute;
    quint64 m_nextOrder = 1;
};

} // namespace vl
