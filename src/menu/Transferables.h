#pragma once

#include "TransferListView.h"
#include "TransferableController.h"

namespace vl {

// The menu's outgoing list: receiver, amount, type.
class Transferables : public TransferListView {
    Q_OBJECT
public:
    Transferables(AppContext& ctx, QWidget* parent = nullptr)
        : TransferListView(registerFor<TransferableController>(ctx), parent) {
        setObjectName(QStringLiteral("transferables"));
    }
};

} // namespace vl
