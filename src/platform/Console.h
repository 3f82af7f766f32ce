#pragma once

#include <QString>
#include <functional>

namespace vl {

// The plain console lines of the system. Never pass a token, password, PIN,
// request body or header here.
void console(const QString& line);

// Tests capture the lines; returns the previous sink.
using ConsoleSink = std::function<void(const QString&)>;
ConsoleSink setConsoleSink(ConsoleSink sink);

} // namespace vl
