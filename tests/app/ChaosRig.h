#pragma once

// The whole client logged in on its menu against a ChaosServer, with the
// helpers the reliability tests share: where to click, and whether the
// window still answers.
#include "Agents.h"
#include "ChaosServer.h"
#include "TestApp.h"
#include "menu/Menu.h"
#include "menu/Recievables.h"
#include "menu/Transferables.h"
#include "platform/Limits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <memory>

namespace vltest {

inline std::string loginAnswer(double balance = 1000, const std::string& token = "tok-1") {
    return R"({"isAuth":true,"agent":)" + agentJson("VL00101058", balance, 0, 0, token) + "}";
}

inline std::string transferRecord(const std::string& id, int amount) {
    return R"({"_id":")" + id + R"(","transferedFrom":"VL2002","transferedTo":"VL00101058","amount":)" +
           std::to_string(amount) + R"(,"type":"P"})";
}

// Where the agent's finger lands on the window.
inline void clickAt(QWidget* root, double fx, double fy) {
    const QPoint p(int(fx * root->width()), int(fy * root->height()));
    QWidget* target = root->childAt(p);
    if (!target) target = root;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(root, p));
}

// A posted event is handled: the window's thread is not stuck.
inline bool windowAnswers() {
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    return QTest::qWaitFor([&] { return fired; }, 5000);
}

struct ChaosRig {
    // A clock that stands still keeps the game screens away from their closing seconds.
    explicit ChaosRig(std::shared_ptr<vl::Clock> clock = nullptr) {
        server.on("/agent/login", loginAnswer());
        server.on("/agent/getAgent", R"({"status":true,"agent":)" + agentJson("VL00101058", 1000) + "}");
        server.on("/getAllTransferables", "[" + transferRecord("t0", 100) + "]");
        app = std::make_unique<TestApp>(server.baseUrl(), false, QSize(1280, 720), std::move(clock));
    }
    ~ChaosRig() { app.reset(); }

    void typeLogin() {
        app->session()->loginIdInput.set(QStringLiteral("VL00101058"));
        app->session()->passwordInput.set(QStringLiteral("pw"));
    }
    bool logIn() {
        typeLogin();
        app->session()->login();
        return QTest::qWaitFor([this] { return menu() != nullptr; }, 10000) &&
               QTest::qWaitFor([this] { return incoming()->rowCount() >= 1 && outgoing()->rowCount() >= 1; },
                               10000);
    }
    vl::Menu* menu() { return qobject_cast<vl::Menu*>(app->top()); }
    vl::TransferListView* incoming() { return menu()->findChild<vl::Recievables*>(); }
    vl::TransferListView* outgoing() { return menu()->findChild<vl::Transferables*>(); }
    double balance() { return app->session()->currentAgent.get().coinBalance; }
    void clickRow(vl::TransferListView* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(list->viewport()->width() / 2, list->rowRect(row).center().y()));
    }
    void press(const char* button) {
        QTest::mouseClick(menu()->findChild<QAbstractButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // Every console line is short, printable and keeps the token.
    bool consoleIsSane() const {
        for (const QString& l : console.lines) {
            if (l.size() > vl::limits::maxConsoleChars + 40 || l.contains(QStringLiteral("tok-"))) return false;
            for (QChar c : l)
                if (!c.isPrint() && !c.isSurrogate()) return false;
        }
        return true;
    }

    ConsoleCapture console;
    ChaosServer server;
    std::unique_ptr<TestApp> app;
};

} // namespace vltest
