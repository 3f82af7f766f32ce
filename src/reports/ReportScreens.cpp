#include "ReportScreens.h"

#include "DerirTokenId.h"
#include "DuzirOviri.h"
#include "PattaReport.h"
#include "PattaTokenId.h"
#include "WinningReport.h"
#include "ui/ScreenNavigation.h"

namespace vl::reportscreens {

QWidget* create(ReportKind kind, Game game, AppContext& ctx, ScreenNavigation& nav, QSize window,
                QWidget* parent) {
    const bool cards = game == Game::DuzirOviri;
    switch (kind) {
    case ReportKind::TokenLookup:
        return cards ? static_cast<QWidget*>(new PattaTokenId(ctx, window, parent))
                     : new DerirTokenId(ctx, window, parent);
    case ReportKind::TokenReport:
        return cards ? static_cast<QWidget*>(new PattaReport(ctx, nav, window, parent))
                     : new DuzirOviri(ctx, nav, window, parent);
    case ReportKind::Winners:
        return cards ? static_cast<QWidget*>(new PattaWinningReport(ctx, window, parent))
                     : new DerirWinningReport(ctx, window, parent);
    }
    return nullptr;
}

void openTokenLookup(AppContext& ctx, ScreenNavigation& nav, QSize window, Game game, const QString& token) {
    TokenIdScreen* screen = nullptr;
    nav.openDialog([&](QWidget* parent) {
        screen = game == Game::DuzirOviri ? static_cast<TokenIdScreen*>(new PattaTokenId(ctx, window, parent))
                                          : new DerirTokenId(ctx, window, parent);
        return screen;
    });
    TokenIdController* lookup = screen->tokenController();
    lookup->setToken(token);
    lookup->getTokenDetails();
}

} // namespace vl::reportscreens
