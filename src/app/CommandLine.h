#pragma once

#include "platform/Paper.h"

#include <QSize>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vl {

struct ClientOptions {
    QUrl baseUrl;
    std::optional<QSize> windowSize; // none: full screen
    Paper paper = Paper::A4;
};

struct CommandLineResult {
    std::optional<ClientOptions> options; // none: exit with `exitCode`
    int exitCode = 0;
    QString output; // help text or the one-line error
};

inline const QString defaultBaseUrl = QStringLiteral("http://127.0.0.1:8080/api/v1/user");

// --server wins over the environment's VELVET_LANTERN_SERVER, which wins
// over the settings' value, which wins over the default. --paper wins over
// the setting "print/paper", which wins over A4.
CommandLineResult parseCommandLine(const QStringList& args, const QString& envServer,
                                   const QString& settingsServer, const QString& settingsPaper = {});

} // namespace vl
