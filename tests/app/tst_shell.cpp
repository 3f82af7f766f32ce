#include "Agents.h"
#include "Fakes.h"
#include "ScriptedServer.h"
#include "TestApp.h"
#include "app/CommandLine.h"
#include "app/MyApp.h"
#include "app/Navigator.h"
#include "menu/MenuController.h"
#include "services/AudioPlayerController.h"
#include "session/Login.h"
#include "session/LoginController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vltest;

namespace {

struct App : TestApp {
    explicit App(ScriptedServer& server, bool probe = false)
        : TestApp(server.baseUrl(), probe) {}
    // A click at fractions of the window, where the screen places its parts.
    void clickAt(double fx, double fy) {
        const QPoint p(int(fx * app.width()), int(fy * app.height()));
        QWidget* target = top()->childAt(p);
        if (!target) target = top();
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&app, p));
    }
};

void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
}

} // namespace

class TestShell : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("env");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("exitCode"); // -1: runs
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("window");

        QTest::newRow("default") << QStringList{} << ""
                                 << "" << -1 << "http://127.0.0.1:8080/api/v1/user" << QSize();
        QTest::newRow("setting") << QStringList{} << ""
                                 << "http://s:1/api/v1/user" << -1 << "http://s:1/api/v1/user" << QSize();
        QTest::newRow("env beats setting")
            << QStringList{} << "http://e:2/api/v1/user"
            << "http://s:1/api/v1/user" << -1 << "http://e:2/api/v1/user" << QSize();
        QTest::newRow("option beats env")
            << QStringList{"--server", "https://o:3/api/v1/user/"} << "http://e:2/api/v1/user"
            << "" << -1 << "https://o:3/api/v1/user" << QSize();
        QTest::newRow("window") << QStringList{"--window", "1280x720"} << ""
                                << "" << -1 << "http://127.0.0.1:8080/api/v1/user" << QSize(1280, 720);
        QTest::newRow("bad url") << QStringList{"--server", "not a url"} << ""
                                 << "" << 2 << "" << QSize();
        QTest::newRow("ftp url") << QStringList{"--server", "ftp://h/api"} << ""
                                 << "" << 2 << "" << QSize();
        QTest::newRow("bad size") << QStringList{"--window", "1280by720"} << ""
                                  << "" << 2 << "" << QSize();
        QTest::newRow("tiny size") << QStringList{"--window", "10x10"} << ""
                                   << "" << 2 << "" << QSize();
        QTest::newRow("unknown option") << QStringList{"--fast"} << ""
                                        << "" << 2 << "" << QSize();
        QTest::newRow("help") << QStringList{"--help"} << ""
                              << "" << 0 << "" << QSize();
    }

    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(QString, env);
        QFETCH(QString, setting);
        QFETCH(int, exitCode);
        QFETCH(QString, url);
        QFETCH(QSize, window);

        const auto r = vl::parseCommandLine(QStringList{"velvet-lantern"} + args, env, setting);
        if (exitCode >= 0) {
            QVERIFY(!r.options);
            QCOMPARE(r.exitCode, exitCode);
            if (exitCode == 2)
                QVERIFY(!r.output.contains(u'\n'));
            else
                QVERIFY(r.output.contains(QStringLiteral("--server")) &&
                        r.output.contains(QStringLiteral("--window")) &&
                        r.output.contains(QStringLiteral("--paper")));
            return;
        }
        QVERIFY(r.options);
        QCOMPARE(r.options->baseUrl.toString(), url);
        QCOMPARE(r.options->windowSize.value_or(QSize()), window);
    }

    void paperOption_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("exitCode"); // -1: runs
        QTest::addColumn<vl::Paper>("paper");
        QTest::newRow("default") << QStringList{} << "" << -1 << vl::Paper::A4;
        QTest::newRow("setting") << QStringList{} << "58mm" << -1 << vl::Paper::Roll58;
        QTest::newRow("option beats setting")
            << QStringList{"--paper", "80mm"} << "58mm" << -1 << vl::Paper::Roll80;
        QTest::newRow("a4 option") << QStringList{"--paper", "a4"} << "80mm" << -1 << vl::Paper::A4;
        QTest::newRow("bad option") << QStringList{"--paper", "letter"} << "" << 2 << vl::Paper::A4;
        QTest::newRow("bad setting") << QStringList{} << "80" << 2 << vl::Paper::A4;
        QTest::newRow("bad option, good setting")
            << QStringList{"--paper", "A4"} << "a4" << 2 << vl::Paper::A4;
    }
    // A bad paper is refused in one line that names the papers there are.
    void paperOption() {
        QFETCH(QStringList, args);
        QFETCH(QString, setting);
        QFETCH(int, exitCode);
        QFETCH(vl::Paper, paper);
        const auto r = vl::parseCommandLine(QStringList{"velvet-lantern"} + args, {}, {}, setting);
        if (exitCode >= 0) {
            QVERIFY(!r.options);
            QCOMPARE(r.exitCode, exitCode);
            QVERIFY(!r.output.contains(u'\n'));
            QVERIFY2(r.output.contains(QStringLiteral("a4, 80mm, 58mm")), qPrintable(r.output));
            return;
        }
        QVERIFY(r.options);
        QCOMPARE(r.options->paper, paper);
    }

    void startupProbesOnceAndShowsTheLoginScreen() {
        ScriptedServer server;
        server.onJson("", R"({"status":"ok"})");
        ConsoleCapture console;
        App a(server, true);
        QTRY_VERIFY(console.contains(QStringLiteral(R"({"status":"ok"})")));
        QCOMPARE(a.app.navigator().routeNames(), QStringList{"/login"});
        auto* login = qobject_cast<vl::Login*>(a.top());
        QVERIFY(login);
        QCOMPARE(login->statusText(), QStringLiteral("Please Login Now"));
        const auto probe = server.requests().front();
        QCOMPARE(probe.method, std::string("GET"));
        QCOMPARE(probe.path, std::string("/api/v1/user"));
        QVERIFY(!probe.hasHeader("authorization") && !probe.hasHeader("accept"));
        QCOMPARE(server.requests().size(), size_t(1));
    }

    void loginScreenPartsSitAtTheirFractions_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    void loginScreenPartsSitAtTheirFractions() {
        QFETCH(QSize, size);
        ScriptedServer server;
        App a(server);
        a.app.resize(size);
        QTRY_COMPARE(a.top()->size(), size);
        const double W = size.width(), H = size.height();
        auto* enter = a.child<QAbstractButton>("enter");
        auto* close = a.child<QAbstractButton>("close");
        auto* account = a.child<QLineEdit>("account");
        QCOMPARE(enter->geometry().left(), int(W / 3));
        QVERIFY(qAbs(enter->geometry().bottom() + 1 - (H - 0.02 * H)) <= 1);
        QVERIFY(qAbs(enter->width() - 0.15 * W) <= 1 && qAbs(enter->height() - 0.1 * H) <= 1);
        QVERIFY(qAbs(close->geometry().right() + 1 - (W - 10)) <= 1);
        QVERIFY(qAbs(close->width() - 0.13 * W) <= 1 && qAbs(close->height() - 0.05 * H) <= 1);
        QVERIFY(qAbs(account->width() - 0.12 * W) <= 1 && qAbs(account->height() - 0.04 * H) <= 1);
        QVERIFY(account->geometry().bottom() < enter->geometry().top());
        QCOMPARE(a.child<QLineEdit>("password")->echoMode(), QLineEdit::Password);
    }

    void loginThroughTheScreenThenLogout() {
        ScriptedServer server;
        server.onJson("/agent/login", R"({"isAuth":true,"agent":)" + agentJson("VL00101058", 1500.75) + "}");
        App a(server);
        typeInto(a.child<QLineEdit>("account"), QStringLiteral("VL00101058"));
        typeInto(a.child<QLineEdit>("password"), QStringLiteral("pw"));
        QTest::keyClick(a.child<QLineEdit>("password"), Qt::Key_Return); // enter key does not log in
        QTest::qWait(50);
        QVERIFY(server.requests().empty());

        a.clickAt(1.0 / 3 + 0.05, 0.93); // the enter button
        QTRY_COMPARE(a.app.navigator().routeNames(), QStringList{"/menu"});
        QTRY_COMPARE(a.child<QLabel>("account")->text(), QStringLiteral("VL00101058"));
        QCOMPARE(a.child<QLabel>("balance")->text(), QStringLiteral("1500"));
        QCOMPARE(a.sounds->plays("assets/Sound/loading.mp3"), 1);

        QTest::mouseClick(a.child<QAbstractButton>("logout"), Qt::LeftButton);
        QTRY_COMPARE(a.app.navigator().routeNames(), QStringList{"/login"});
        auto* login = qobject_cast<vl::Login*>(a.top());
        QCOMPARE(login->statusText(), QStringLiteral("Logging In...."));
        QVERIFY(login->accountField()->text().isEmpty() && login->passwordField()->text().isEmpty());
        QCOMPARE(server.count("/agent/login"), size_t(1));
        QCOMPARE(server.requests().size(), size_t(1)); // logout sends nothing
    }

    void closeButtonAsksToEndTheProcess() {
        ScriptedServer server;
        App a(server);
        QSignalSpy close(qobject_cast<vl::Login*>(a.top()), &vl::Login::closeRequested);
        a.clickAt(0.8, 0.935); // left of the close button: nothing
        QCOMPARE(close.size(), 0);
        a.clickAt(1 - 0.065 - 10.0 / 1280, 0.935);
        QCOMPARE(close.size(), 1);
    }

    void logoutAndLoginGiveANewMenuController() {
        ScriptedServer server;
        server.onJson("/agent/login", R"({"isAuth":true,"agent":)" + agentJson() + "}");
        App a(server);
        auto* session = a.session();
        auto loginOnce = [&] {
            session->loginIdInput.set(QStringLiteral("VL00101058"));
            session->passwordInput.set(QStringLiteral("pw"));
            session->login();
        };
        loginOnce();
        QTRY_COMPARE(a.app.navigator().topRoute(), QStringLiteral("/menu"));
        QPointer<vl::MenuController> first = a.app.registry().find<vl::MenuController>();
        auto* audio = a.app.registry().find<vl::AudioPlayerController>();
        session->logout();
        QTRY_VERIFY(!first); // released with its route
        loginOnce();
        QTRY_COMPARE(a.app.navigator().topRoute(), QStringLiteral("/menu"));
        vl::MenuController* second = a.app.registry().find<vl::MenuController>();
        QVERIFY(second && second != first.data());
        QCOMPARE(a.session(), session);
        QCOMPARE(a.app.registry().find<vl::AudioPlayerController>(), audio);
    }

    void dialogsCloseOnEscapeAndOutsideClick() {
        ScriptedServer server;
        App a(server);
        auto open = [&] {
            a.app.navigator().openDialog([](QWidget* parent) {
                auto* panel = new QWidget(parent);
                panel->setMinimumSize(200, 100);
                return panel;
            });
            QCOMPARE(a.app.navigator().dialogCount(), 1);
        };
        open();
        QTest::keyClick(a.top(), Qt::Key_Escape);
        QCOMPARE(a.app.navigator().dialogCount(), 0);
        open();
        QTest::mouseClick(a.top(), Qt::LeftButton, {},
                          QPoint(10, 10)); // tail of the double click that opened it
        QCOMPARE(a.app.navigator().dialogCount(), 1);
        QTest::mouseClick(a.top(), Qt::LeftButton, {}, QPoint(640, 360)); // on the panel: stays
        QCOMPARE(a.app.navigator().dialogCount(), 1);
        QTest::qWait(QApplication::doubleClickInterval() + 20);
        QTest::mouseClick(a.top(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(a.app.navigator().dialogCount(), 0);
        QVERIFY(qobject_cast<vl::Login*>(a.top())->isVisible());
    }

    void pauseAndResume_data() {
        QTest::addColumn<bool>("soundBefore");
        QTest::addColumn<bool>("inGameBefore");
        QTest::addColumn<bool>("pauseFirst");
        QTest::addColumn<bool>("soundAfter");
        QTest::addColumn<bool>("inGameAfter");
        QTest::newRow("resume without pause uses the initial saved values")
            << false << true << false << true << false;
        QTest::newRow("sound off stays off") << false << false << true << false << false;
        QTest::newRow("in game comes back") << true << true << true << true << true;
    }

    void pauseAndResume() {
        QFETCH(bool, soundBefore);
        QFETCH(bool, inGameBefore);
        QFETCH(bool, pauseFirst);
        QFETCH(bool, soundAfter);
        QFETCH(bool, inGameAfter);
        ScriptedServer server;
        App a(server);
        auto* audio = a.app.registry().find<vl::AudioPlayerController>();
        audio->soundOn.set(soundBefore);
        a.session()->inGame.set(inGameBefore);
        if (pauseFirst) {
            a.app.lifecycle().pause();
            QVERIFY(!audio->soundOn.get());
            QVERIFY(!a.session()->inGame.get());
        }
        a.app.lifecycle().resume();
        QCOMPARE(audio->soundOn.get(), soundAfter);
        QCOMPARE(a.session()->inGame.get(), inGameAfter);
    }

    void minimizingTheWindowPauses() {
        ScriptedServer server;
        App a(server);
        auto* audio = a.app.registry().find<vl::AudioPlayerController>();
        a.app.showMinimized();
        QTRY_VERIFY(!audio->soundOn.get());
        a.app.showNormal();
        QTRY_VERIFY(audio->soundOn.get());
    }

    void pauseBeforeAnyLoginControllerRegistersOne() {
        ScriptedServer server;
        Harness h(server.baseUrl());
        vl::Lifecycle life(h.ctx);
        life.pause();
        QVERIFY(h.registry.isRegistered<vl::LoginController>());
        QVERIFY(!h.registry.find<vl::AudioPlayerController>()->soundOn.get());
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
