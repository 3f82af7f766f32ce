#include "ReportScreens.h"

#include "DerirTokenId.h"
#include "DuzirOviri.h"
#include "PattaReport.h"
#include "PattaTokenId.h"
#include "WinningReport.h"
#include "ui/ScreenNavigation.h"

namespace vl::reportscreens {

QWidget* create(int kind, int betType, AppContext& ctx, ScreenNavigation& nav, QSize window,
                QWidget* parent) {
    const bool cards = betType == 1;
    switch (kind) {
    case 0:
        return cards ? static_cast<QWidget*>(new PattaTokenId(ctx, window, parent))
                     : new DerirTokenId(ctx, window, parent);
    case 1:
        return cards ? static_cast<QWidget*>(new PattaReport(ctx, nav, window, parent))
                     : new DuzirOviri(ctx, nav, window, parent);
    case 2:
        return cards ? static_cast<QWidget*>(new PattaWinningReport(ctx, window, parent))
                     : new DerirWinningReport(ctx, window, parent);
    default:
        return nullptr;
    }
}

void openTokenLookup(AppContext& ctx, ScreenNavigation& nav, QSize window, int betType,
                     const QString& token) {
    TokenIdScreen* screen = nullptr;
    nav.openDialog([&](QWidget* parent) {
        screen = betType == 1 ? static_cast<TokenIdScreen*>(new PattaTokenId(ctx, window, parent))
                              : new DerirTokenId(ctx, window, parent);
        return screen;
    });
    TokenIdController* lookup = screen->tokenController();
    lookup->setToken(token);
    lookup->getTokenDetails();
}

} // namespace vl::reportscreens
