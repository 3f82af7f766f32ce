#pragma once

#include "core/AppContext.h"
#include "core/Game.h"

#include <QSize>
#include <QString>

class QWidget;

namespace vl {

class ScreenNavigation;

// The three modes of the report hub, as the menu opens them.
enum class ReportKind { TokenLookup, TokenReport, Winners };

namespace reportscreens {

// The report screen of a hub mode for a game; nullptr for any other mode.
QWidget* create(ReportKind kind, Game game, AppContext& ctx, ScreenNavigation& nav, QSize window,
                QWidget* parent);

// Opens a game's token lookup as a dialog and looks the token up.
void openTokenLookup(AppContext& ctx, ScreenNavigation& nav, QSize window, Game game, const QString& token);

} // namespace reportscreens
} // namespace vl
