#pragma once

#include <QSize>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vl {

struct ClientOptions {
    QUrl baseUrl;
    std::optional<QSize> windowSize; // none: full screen
};

struct CommandLineResult {
    std::optional<ClientOptions> options; // none: exit with `exitCode`
    int exitCode = 0;
    QString output; // help text or the one-line error
};

inline const QString defaultBaseUrl = QStringLiteral("http://127.0.0.1:8080/api/v1/user");

// --server wins over the environment's VELVET_LANTERN_SERVER, which wins
// over the settings' value, which wins over the default.
CommandLineResult parseCommandLine(const QStringList& args, const QString& envServer,
                                   const QString& settingsServer);

} // namespace vl
