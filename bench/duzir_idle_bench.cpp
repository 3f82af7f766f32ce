// Idle cost of the open card screen: CPU time used over a quiet minute with
// both clocks, the countdown and the tick cue running, beside two floors
// measured in the same run: a bare window repainting one clock label each
// second, and the application idle at its menu. Offscreen; each case runs in
// its own process after two seconds of warm-up.
//
//   velvet-lantern-duzir-idle-bench [seconds]
#include "Agents.h"
#include "ScriptedServer.h"
#include "app/MyApp.h"
#include "app/Navigator.h"
#include "platform/ImageConstants.h"
#include "services/AudioPlayerController.h"
#include "session/LoginController.h"
#include "ui/Pictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `seconds` after a warm-up; prints the share of one
// core used in that time.
int measure(int seconds) {
    QTimer::singleShot(2000, [seconds] {
        const double cpu0 = cpuSeconds();
        auto* wall = new QElapsedTimer;
        wall->start();
        QTimer::singleShot(seconds * 1000, [cpu0, wall] {
            const double used = cpuSeconds() - cpu0;
            std::printf("%.3f\n", 100.0 * used / (double(wall->elapsed()) / 1000.0));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    });
    return QCoreApplication::exec();
}

class BareClock : public QWidget {
public:
    BareClock() {
        m_label.setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        m_label.move(60, 60);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_label.setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss AP")));
            m_label.adjustSize();
        });
        m_timer.start(1000);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.drawPixmap(e->rect(), vl::pictures::scaled(QStringLiteral("assets/img/BackPatti.png"), size()),
                     e->rect());
    }

private:
    QLabel m_label{this};
    QTimer m_timer;
};

int child(int argc, char* argv[], const QString& mode, int seconds) {
    QApplication app(argc, argv);
    if (mode == u"bare") {
        BareClock w;
        w.resize(1280, 720);
        w.show();
        return measure(seconds);
    }
    vltest::ScriptedServer server;
    const std::string agent = vltest::agentJson("VL00101058", 25430);
    server.onJson("/agent/login", R"({"isAuth":true,"agent":)" + agent + "}");
    server.onJson("/agent/getAgent", R"({"status":true,"agent":)" + agent + "}");
    server.onJson("/getAllTransferables", "[]");
    server.onJson("/getLastWinners", R"({"result":[{"winningNumber":"12","winnerCard":"DIAMOND"}]})");
    server.onJson("/bet/getCoinDetails", R"({"status":true,"agent":)" + agent + "}");
    // The real sound path: Qt Multimedia players, the tick cue every second.
    vl::MyApp::Options options;
    options.baseUrl = QUrl(server.baseUrl());
    options.probe = false;
    vl::MyApp root(options);
    root.resize(1280, 720);
    root.show();
    auto* session = root.registry().find<vl::LoginController>();
    session->loginIdInput.set(QStringLiteral("VL00101058"));
    session->passwordInput.set(QStringLiteral("bench"));
    session->login();
    QElapsedTimer t;
    t.start();
    while (root.navigator().topRoute() != QStringLiteral("/menu") && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (mode.startsWith(u"duzir")) root.navigator().open(QStringLiteral("/duzirOviri"));
    // The same screen with the cues held back: what the drawing alone costs.
    if (mode == u"duzir-quiet") session->audio->soundOn.set(false);
    return measure(seconds);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 4 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLatin1(argv[2]), atoi(argv[3]));

    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication app(argc, argv);
    const int seconds = argc >= 2 ? std::max(1, atoi(argv[1])) : 60;
    std::printf("idle CPU over %d s, %% of one core (platform %s)\n", seconds,
                qgetenv("QT_QPA_PLATFORM").constData());
    const struct {
        const char* mode;
        const char* label;
    } cases[] = {{"bare", "bare window, 1 s clock label"},
                 {"menu", "velvet-lantern menu"},
                 {"duzir-quiet", "Duzir Oviri screen, cues off"},
                 {"duzir", "Duzir Oviri screen open"}};
    for (const auto& c : cases) {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromLatin1(c.mode), QString::number(seconds)});
        p.waitForFinished((seconds + 30) * 1000);
        const QByteArray out = p.readAllStandardOutput().trimmed();
        if (out.isEmpty()) {
            std::fprintf(stderr, "%s run failed\n", c.mode);
            return 1;
        }
        std::printf("%-32s %8s %%\n", c.label, out.constData());
        std::fflush(stdout);
    }
    std::printf("goal for the open card screen: < 0.5 %%\n");
    return 0;
}
