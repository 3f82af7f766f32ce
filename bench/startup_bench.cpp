// Start-up figures: time from process start to the first painted login
// screen, and peak RSS there, beside a bare Qt window with one background
// picture, measured in the same run (median of N runs, offscreen); then the
// median time of a full repaint of the login screen.
//
//   velvet-lantern-startup-bench [runs]
#include "app/MyApp.h"
#include "app/Navigator.h"
#include "platform/Assets.h"
#include "platform/ImageConstants.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

qint64 nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reports the moment `target` has painted once, then quits.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* target) { target->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QWidget* w = static_cast<QWidget*>(o);
            // Let the paint run, then report.
            QMetaObject::invokeMethod(
                this,
                [w] {
                    w->repaint();
                    rusage ru{};
                    getrusage(RUSAGE_SELF, &ru);
                    std::printf("%lld %ld\n", static_cast<long long>(nowMicros()), ru.ru_maxrss);
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

class Bare : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(rect(), m_pm);
    }

public:
    QPixmap m_pm{vl::assets::resource(vl::ImageConstants::loginImg)};
};

// Median time of one full repaint of the login screen at 1920x1080, once
// the first paint has warmed the picture cache.
int repaint(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vl::MyApp root(
        {QUrl(QStringLiteral("http://127.0.0.1:9/api/v1/user")), nullptr, nullptr, false, nullptr});
    root.resize(1920, 1080);
    root.show();
    QImage frame(root.size(), QImage::Format_ARGB32_Premultiplied);
    root.render(&frame);
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
        const qint64 t0 = nowMicros();
        root.render(&frame);
        ms.push_back((nowMicros() - t0) / 1000.0);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s %12.2f\n", "login repaint 1920x1080", ms[ms.size() / 2]);
    return 0;
}

int child(int argc, char* argv[], const QString& mode) {
    if (mode == u"repaint") return repaint(argc, argv);
    QApplication app(argc, argv);
    if (mode == u"bare") {
        Bare w;
        w.resize(1280, 720);
        FirstPaint fp(&w);
        w.show();
        return app.exec();
    }
    vl::MyApp root({QUrl(QStringLiteral("http://127.0.0.1:9/api/v1/user")), nullptr, nullptr, true, nullptr});
    root.resize(1280, 720);
    FirstPaint fp(root.navigator().topWidget());
    root.show();
    return app.exec();
}

struct Sample {
    double ms;
    double rssMb;
};

Sample runOnce(const QString& self, const QString& mode) {
    QProcess p;
    const qint64 start = nowMicros();
    p.start(self, {QStringLiteral("--child"), mode});
    p.waitForFinished(30000);
    const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2) return {-1, -1};
    return {(parts[0].toLongLong() - start) / 1000.0, parts[1].toLongLong() / 1024.0};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 3 && QByteArray(argv[1]) == "--child") return child(argc, argv, QString::fromLatin1(argv[2]));

    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication app(argc, argv);
    const int runs = argc >= 2 ? std::max(1, atoi(argv[1])) : 5;
    std::printf("start-up to first paint, median of %d runs (platform %s)\n", runs,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("%-28s %12s %14s\n", "", "time (ms)", "peak RSS (MB)");
    for (const QString& mode : {QStringLiteral("bare"), QStringLiteral("login")}) {
        std::vector<double> ms, rss;
        for (int i = 0; i < runs; ++i) {
            const Sample s = runOnce(QCoreApplication::applicationFilePath(), mode);
            if (s.ms < 0) {
                std::fprintf(stderr, "%s run failed\n", qPrintable(mode));
                return 1;
            }
            ms.push_back(s.ms);
            rss.push_back(s.rssMb);
        }
        std::printf("%-28s %12.1f %14.1f\n",
                    mode == u"bare" ? "bare Qt window + picture" : "velvet-lantern login screen", median(ms),
                    median(rss));
    }
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("repaint")});
    p.waitForFinished(60000);
    return p.exitCode();
}
