#include "Store.h"

#include <set>

namespace vl::server {
namespace {

constexpr std::int64_t kReceiveOrWithdraw = 0;
constexpr std::int64_t kReject = 1;

} // namespace

Json Store::transferJson(Db& db, std::int64_t id) {
    auto q = db.prepare(
        "SELECT f.user_name, t.user_name, x.amount, x.type, x.state, x.created_at FROM transfers x "
        "JOIN agents f ON f.id = x.from_agent JOIN agents t ON t.id = x.to_agent WHERE x.id = ?");
    q.bind(1, id);
    if (!q.step()) throw DbError("transfer row vanished");
    const std::string state = q.text(4);
    return Json{{"_id", std::to_string(id)},
                {"transferedFrom", q.text(0)},
                {"transferedTo", q.text(1)},
                {"amount", q.integer(2)},
                {"type", q.text(3)},
                {"status", state == "pending" ? std::string("transfered") : state},
                {"createdAt", slots::localIso(q.integer(5))}};
}

Json Store::addTransfer(const Session& session, const std::string& toUserName, std::int64_t amount,
                        const std::string& type) {
    if (amount <= 0) throw ApiError(422, "Amount must be a whole number above 0");
    if (type.empty() || type.size() > 16) throw ApiError(422, "Invalid transfer type");
    return write([&](Db& db) {
        const auto to = findAgent(db, toUserName);
        if (!to) throw ApiError(404, "Account " + toUserName + " does not exist");
        if (to->id == session.agentId)
            throw ApiError(422, "Points cannot be transferred to your own account");

        // The balance test and the debit are one statement: no overspending, whoever debits at once.
        db.prepare("UPDATE agents SET balance = balance - ? WHERE id = ? AND balance >= ?")
            .bind(1, amount)
            .bind(2, session.agentId)
            .bind(3, amount)
            .run();
        if (db.changes() != 1) throw ApiError(409, "Insufficient balance, points not transferred");
        auto insert =
            db.prepare("INSERT INTO transfers (from_agent, to_agent, amount, type, state, created_at) "
                       "VALUES (?, ?, ?, ?, 'pending', ?) RETURNING id");
        insert.bind(1, session.agentId).bind(2, to->id).bind(3, amount).bind(4, type).bind(5, now());
        if (!insert.step()) throw DbError("transfer not inserted");
        const std::int64_t id = insert.integer(0);
        insert.run();
        return Json{{"status", true},
                    {"message", std::to_string(amount) + " points transferred to " + toUserName},
                    {"transfer", transferJson(db, id)},
                    {"agent", agentJsonById(db, session.agentId, session.token)}};
    });
}

Json Store::pendingTransfers(const Session& session, bool incoming) const {
    auto db = m_backend->read();
    ReadTransaction read(*db);
    auto q = db->prepare(
        incoming ? "SELECT id FROM transfers WHERE to_agent = ? AND state = 'pending' ORDER BY id"
                 : "SELECT id FROM transfers WHERE from_agent = ? AND state = 'pending' ORDER BY id");
    q.bind(1, session.agentId);
    std::vector<std::int64_t> ids;
    while (q.step())
        ids.push_back(q.integer(0));
    Json list = Json::array();
    for (const auto id : ids)
        list.push_back(transferJson(*db, id));
    return list;
}

Json Store::settleTransfers(const Session& session, const std::vector<std::int64_t>& ids, int type) {
    if (type != kReceiveOrWithdraw && type != kReject) throw ApiError(400, "\"type\" must be 0 or 1");
    return write([&](Db& db) {
        auto find = db.prepare(
            "SELECT from_agent, to_agent, amount FROM transfers WHERE id = ? AND state = 'pending'");
        auto close =
            db.prepare("UPDATE transfers SET state = ?, settled_at = ? WHERE id = ? AND state = 'pending'");
        auto credit = db.prepare("UPDATE agents SET balance = balance + ? WHERE id = ?");
        Json settled = Json::array();
        const std::int64_t t = now();
        std::set<std::int64_t> done;
        for (const auto id : ids) {
            if (!done.insert(id).second) continue;
            find.reset();
            find.bind(1, id);
            // Ids that are settled already, or not the caller's to settle, are skipped: a terminal may
            // still hold a selection from before its list was reloaded.
            if (!find.step()) continue;
            const std::int64_t from = find.integer(0);
            const std::int64_t to = find.integer(1);
            const std::int64_t amount = find.integer(2);
            const char* state = nullptr;
            std::int64_t payee = 0;
            if (type == kReceiveOrWithdraw && to == session.agentId) {
                state = "received";
                payee = to;
            } else if (type == kReceiveOrWithdraw && from == session.agentId) {
                state = "withdrawn";
                payee = from;
            } else if (type == kReject && to == session.agentId) {
                state = "rejected";
                payee = from;
            } else {
                continue;
            }
            close.reset();
            close.bind(1, state).bind(2, t).bind(3, id).run();
            // Closed by this unit alone (a concurrent one finds the state changed): credited once.
            if (db.changes() != 1) continue;
            credit.reset();
            credit.bind(1, amount).bind(2, payee).run();
            settled.push_back(transferJson(db, id));
        }
        const std::string verb = type == kReject ? "rejected" : "settled";
        return Json{{"status", true},
                    {"message", std::to_string(settled.size()) + " transfer(s) " + verb},
                    {"deletedTransferables", std::move(settled)},
                    {"agent", agentJsonById(db, session.agentId, session.token)}};
    });
}

} // namespace vl::server
