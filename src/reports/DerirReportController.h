#pragma once

#include "AgentTokenReportController.h"

namespace vl {

// Token report of the number game.
class DerirReportController : public AgentTokenReportController {
    Q_OBJECT
public:
    explicit DerirReportController(AppContext& ctx, QObject* parent = nullptr)
        : AgentTokenReportController(ctx,
                                     Variant{Game::Zozuv100,
                                             true,
                                             true,
                                             {QStringLiteral("VL00101058"), QStringLiteral("VL00101059"),
                                              QStringLiteral("VL00101060"), QStringLiteral("VL00101061"),
                                              QStringLiteral("VL00101062")}},
                                     parent) {}
};

} // namespace vl
