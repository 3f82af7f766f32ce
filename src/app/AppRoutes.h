#pragma once

#include "core/AppContext.h"

#include <QString>
#include <QWidget>

namespace vl {

class Navigator;

// The route table: each named route builds a new screen when opened.
class AppRoutes {
public:
    static QStringList names();
    static QWidget* build(const QString& route, AppContext& ctx, Navigator& nav, QWidget* parent);
};

} // namespace vl
