#pragma once

#include <QObject>

namespace vl {

// A registry controller: state with observable fields, started by the
// registry at its first look-up and closed when its route releases it.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void onInit() {}
    virtual void onClose() {}
};

} // namespace vl
