#pragma once

#include "core/Navigation.h"

#include <QWidget>
#include <functional>

namespace vl {

// What screens ask of the navigator beyond the named routes: modal dialogs
// drawn over the current screen. Controllers see only Navigation.
class ScreenNavigation : public Navigation {
public:
    using PanelFactory = std::function<QWidget*(QWidget* parent)>;

    // Esc, back or a click outside the panel closes it.
    virtual void openDialog(const PanelFactory& makePanel) = 0;
};

} // namespace vl
