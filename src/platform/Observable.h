#pragma once

#include <QObject>
#include <utility>

namespace vl {

// Non-template carrier of the change signal, so every Observable<T> can be
// connected to with ordinary Qt connections.
class ObservableBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// A value that announces replacement. Views connect to changed() and repaint;
// Qt drops the connection when the view dies, so late updates never reach it.
template <typename T> class Observable : public ObservableBase {
public:
    explicit Observable(T initial = T{}, QObject* parent = nullptr)
        : ObservableBase(parent)
        , m_value(std::move(initial)) {}

    const T& get() const { return m_value; }

    void set(T value) {
        if (value == m_value) return;
        m_value = std::move(value);
        emit changed();
    }

    // For in-place edits of containers; always announces.
    template <typename Fn> void update(Fn&& fn) {
        fn(m_value);
        emit changed();
    }

private:
    T m_value;
};

} // namespace vl
