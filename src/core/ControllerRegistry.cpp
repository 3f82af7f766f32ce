#include "ControllerRegistry.h"

#include <algorithm>
#include <string>

namespace vl {

ControllerRegistry::~ControllerRegistry() {
    releaseAll();
}

void ControllerRegistry::releaseAll() {
    // Dependants first: later registrations may look up earlier ones.
    std::vector<std::pair<quint64, std::unique_ptr<Controller>>> all;
    for (auto& h : m_heldAside)
        all.emplace_back(h.order, std::move(h.instance));
    for (auto& [type, e] : m_entries)
        all.emplace_back(e.order, std::move(e.instance));
    m_heldAside.clear();
    m_entries.clear();
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [order, instance] : all)
        instance.reset();
}

void ControllerRegistry::putEntry(std::type_index type, std::unique_ptr<Controller> instance,
                                  bool permanent) {
    auto it = m_entries.find(type);
    if (it == m_entries.end()) {
        m_entries.emplace(type, Entry{std::move(instance), permanent, false, NoRoute, false, m_nextOrder++});
        return;
    }
    Entry& e = it->second;
    if (!e.markedForRelease) return; // the given instance is dropped, never started
    m_heldAside.push_back(HeldAside{type, std::move(e.instance), e.route, e.order});
    e = Entry{std::move(instance), permanent, false, NoRoute, false, m_nextOrder++};
}

Controller* ControllerRegistry::findEntry(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw ControllerNotFound(std::string("no controller registered for ") + type.name());
    Entry& e = it->second;
    if (!e.started) {
        e.started = true;
        e.route = m_current;
        e.instance->onInit();
    }
    return e.instance.get();
}

bool ControllerRegistry::isDialog(RouteId id) const {
    auto it = m_routeIsDialog.find(id);
    return it != m_routeIsDialog.end() && it->second;
}

void ControllerRegistry::routePushed(RouteId id, bool dialog) {
    m_routeIsDialog[id] = dialog;
    m_current = id;
}

void ControllerRegistry::routeUncovered(RouteId id) {
    m_current = id;
}

bool ControllerRegistry::isMarkedForRelease(std::type_index type) const {
    auto it = m_entries.find(type);
    return it != m_entries.end() && it->second.markedForRelease;
}

void ControllerRegistry::routeRemoved(RouteId id) {
    if (isDialog(id)) return;
    for (auto& [type, e] : m_entries)
        if (!e.permanent && e.started && e.route == id) e.markedForRelease = true;
}

void ControllerRegistry::routeDisposed(RouteId id) {
    const bool dialog = isDialog(id);
    m_routeIsDialog.erase(id);
    if (dialog) return;

    // Instances that a newer registration replaced are only dropped.
    std::vector<std::unique_ptr<Controller>> dropped;
    for (auto it = m_heldAside.begin(); it != m_heldAside.end();) {
        if (it->route == id) {
            it->instance->onClose();
            dropped.push_back(std::move(it->instance));
            it = m_heldAside.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& e = it->second;
        if (!e.permanent && e.started && e.route == id) {
            e.instance->onClose();
            dropped.push_back(std::move(e.instance));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    // Deleted after the map is consistent again, in reverse order of release.
    while (!dropped.empty())
        dropped.pop_back();
}

} // namespace vl
