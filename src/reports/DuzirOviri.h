#pragma once

#include "AgentTokenReport.h"
#include "DerirReportController.h"
#include "core/ControllerRegistry.h"

namespace vl {

// The number game's token report (the class bears the card game's name).
class DuzirOviri : public AgentTokenReport {
    Q_OBJECT
public:
    DuzirOviri(AppContext& ctx, ScreenNavigation& nav, QSize window, QWidget* parent = nullptr)
        : AgentTokenReport(ctx, nav, window, ctx.registry.put(std::make_unique<DerirReportController>(ctx)),
                           Variant{QStringLiteral("Velvet Lantern Tokens |"), QColor(0x7a, 0x4a, 0x12), 0.03,
                                   false, Game::Zozuv100},
                           parent) {
        setObjectName(QStringLiteral("DuzirOviri"));
    }
};

} // namespace vl
