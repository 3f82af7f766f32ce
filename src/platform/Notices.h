#pragma once

#include <QObject>
#include <QString>

namespace vl {

// Transient notices for the agent (a title and a line of text). Core code
// raises them; the main window shows them floating at its top.
class Notices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static constexpr int shownMs = 3000;

    void show(const QString& title, const QString& message) { emit raised(title, message); }

signals:
    void raised(const QString& title, const QString& message);
};

} // namespace vl
