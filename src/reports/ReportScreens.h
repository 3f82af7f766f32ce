#pragma once

#include "core/AppContext.h"

#include <QSize>
#include <QString>

class QWidget;

namespace vl {

class ScreenNavigation;

namespace reportscreens {

// The report screen of a hub mode (0 token lookup, 1 token report, 2
// winning report) for a game by its bet type (0 number game, 1 card game);
// nullptr for any other mode.
QWidget* create(int kind, int betType, AppContext& ctx, ScreenNavigation& nav, QSize window, QWidget* parent);

// Opens a game's token lookup (0 number game, 1 card game, its bet type)
// as a dialog and looks the token up.
void openTokenLookup(AppContext& ctx, ScreenNavigation& nav, QSize window, int betType, const QString& token);

} // namespace reportscreens
} // namespace vl
