#pragma once

#include "AgentTokenReport.h"
#include "PattaReportController.h"
#include "core/ControllerRegistry.h"

namespace vl {

// The card game's token report.
class PattaReport : public AgentTokenReport {
    Q_OBJECT
public:
    PattaReport(AppContext& ctx, ScreenNavigation& nav, QSize window, QWidget* parent = nullptr)
        : AgentTokenReport(ctx, nav, window, ctx.registry.put(std::make_unique<PattaReportController>(ctx)),
                           Variant{QStringLiteral("Patte Tokens  |"), QColor(0xc8, 0x1e, 0x2c), 0.04, true,
                                   Game::DuzirOviri},
                           parent) {
        setObjectName(QStringLiteral("PattaReport"));
    }
};

} // namespace vl
