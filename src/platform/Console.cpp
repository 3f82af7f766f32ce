#include "Console.h"

#include <cstdio>

namespace vl {
namespace {
ConsoleSink& sink() {
    static ConsoleSink s;
    return s;
}
} // namespace

void console(const QString& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ConsoleSink setConsoleSink(ConsoleSink s) {
    return std::exchange(sink(), std::move(s));
}

} // namespace vl
