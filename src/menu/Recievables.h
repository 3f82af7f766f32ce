#pragma once

#include "RecievableController.h"
#include "TransferListView.h"

namespace vl {

// The menu's incoming list: sender, amount, type.
class Recievables : public TransferListView {
    Q_OBJECT
public:
    Recievables(AppContext& ctx, QWidget* parent = nullptr)
        : TransferListView(registerFor<RecievableController>(ctx), parent) {
        setObjectName(QStringLiteral("recievables"));
    }
};

} // namespace vl
