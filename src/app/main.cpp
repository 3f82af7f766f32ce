#include "app/CommandLine.h"
#include "app/MyApp.h"
#include "platform/KeepAwake.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velvet-lantern"));
    QApplication::setOrganizationName(QStringLiteral("velvet-lantern"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velvet Lantern"));

    const QSettings settings;
    const auto cl = vl::parseCommandLine(app.arguments(), qEnvironmentVariable("VELVET_LANTERN_SERVER"),
        settings.value(QStringLiteral("server/baseUrl")).toString());
    if (!cl.options) {
        std::fputs(qPrintable(cl.output + u'\n'), cl.exitCode == 0 ? stdout : stderr);
        return cl.exitCode;
    }

    vl::requestKeepAwake();
    vl::MyApp root({cl.options->baseUrl, nullptr, nullptr, true});
    if (cl.options->windowSize) {
        root.resize(*cl.options->windowSize);
        root.show();
    } else {
        root.setGeometry(QGuiApplication::primaryScreen()->geometry());
        root.showFullScreen();
    }
    return app.exec();
}
