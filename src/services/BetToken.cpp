#include "BetToken.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vl {

QString hex128ToDecimal(const QString& hex32) {
    if (hex32.size() != 32) return {};
    for (QChar c : hex32) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))) return {};
    }
    std::array<std::uint32_t, 4> limbs{}; // most significant first
    for (int i = 0; i < 4; ++i)
        limbs[size_t(i)] = hex32.mid(i * 8, 8).toUInt(nullptr, 16);
    QString reversed;
    auto isZero = [&] { return limbs[0] == 0 && limbs[1] == 0 && limbs[2] == 0 && limbs[3] == 0; };
    do {
        // Long division of the whole number by ten, limb by limb.
        std::uint64_t rest = 0;
        for (auto& limb : limbs) {
            const std::uint64_t cur = (rest << 32) | limb;
            limb = std::uint32_t(cur / 10);
            rest = cur % 10;
        }
        reversed.append(QChar(u'0' + char16_t(rest)));
    } while (!isZero());
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

QString betTokenFromUuid(const QUuid& uuid) {
    const QString hex = uuid.toString(QUuid::WithoutBraces).remove(QLatin1Char('-'));
    return hex128ToDecimal(hex).left(6);
}

QString makeBetToken() {
    return betTokenFromUuid(QUuid::createUuid());
}

} // namespace vl
