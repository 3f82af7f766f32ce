#include "TransferListController.h"

#include "TransferRecords.h"
#include "core/ControllerRegistry.h"
#include "platform/Console.h"
#include "session/LoginController.h"

#include <QPointer>

namespace vl {

namespace {
const QString listPath = QStringLiteral("/getAllTransferables");
} // namespace

TransferListController::TransferListController(AppContext& ctx, const char* ownerKey, QObject* parent)
    : Controller(parent)
    , settling(ctx.clock)
    , m_ctx(ctx)
    , m_session(ctx.registry.find<LoginController>())
    , m_ownerKey(ownerKey) {
}

QString TransferListController::idText(const Json& record) {
    const Json* id = json::find(record, "_id");
    return id ? json::displayText(*id) : QStringLiteral("null");
}

QString TransferListController::valueText(const Json& record, const char* key) {
    const Json* v = json::find(record, key);
    return v ? json::displayText(*v) : QStringLiteral("null");
}

void TransferListController::addToSelectedRecievable(const QString& id) {
    selectedIds.update([&id](QStringList& ids) {
        if (!ids.removeOne(id)) ids.append(id);
    });
}

void TransferListController::applySelectAll(bool on) {
    if (!on) {
        selectedIds.set({});
        return;
    }
    // One toggle per listed row, announced once.
    QStringList ids = selectedIds.get();
    for (const Json& record : transferList.get()) {
        const QString id = idText(record);
        if (!ids.removeOne(id)) ids.append(id);
    }
    selectedIds.set(std::move(ids));
}

CallHeaders TransferListController::authorized(const LoginModel& agent) {
    return CallHeaders{false, agent.token};
}

OrderedJson TransferListController::deleteBody(int type) const {
    OrderedJson ids = OrderedJson::array();
    for (const QString& id : selectedIds.get())
        ids.push_back(id.toStdString());
    OrderedJson body;
    body["ids"] = std::move(ids);
    body["type"] = type;
    return body;
}

QCoro::Task<> TransferListController::load() {
    QPointer self(this);
    const LoginModel agent = m_session->currentAgent.get();
    // Arguments of a co_await stay in named locals (g++ 12 destroys braced
    // temporaries there twice).
    OrderedJson body;
    body[m_ownerKey] = agent.userName.toStdString();
    const CallHeaders headers = authorized(agent);
    try {
        HttpResult r = co_await m_ctx.server.post(listPath, body, headers);
        if (!self) co_return;
        if (!r.ok()) {
            console(QStringLiteral("Transfers not loaded (HTTP %1)").arg(r.status));
            co_return;
        }
        // The answer must be a list of transfer records; anything else is
        // garbage and must not replace what the agent sees.
        transferList.set(transfers::readList(r.takeJson()));
    } catch (const std::exception& e) {
        console(QStringLiteral("Transfers not loaded: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> TransferListController::rejectSelected(int type) {
    QPointer self(this);
    const LoginModel agent = m_session->currentAgent.get();
    const OrderedJson body = deleteBody(type);
    const CallHeaders headers = authorized(agent);
    if (settling.out.get()) co_return;
    const PendingScope pending(settling, settlingText());
    try {
        const HttpResult r = co_await m_ctx.server.postOnce(deletePath, body, headers);
        if (!self) co_return;
        const Json& answer = r.json();
        if (json::requireBool(answer, "status")) {
            reload();
            m_session->loadUser();
            selectedIds.set({});
        } else {
            console(json::requireString(answer, "message"));
        }
    } catch (const std::exception& e) {
        const QString action = type == 1 ? QStringLiteral("rejected") : QStringLiteral("withdrawn");
        console(QStringLiteral("Transfers not %1: ").arg(action) + QString::fromUtf8(e.what()));
    }
}

} // namespace vl
