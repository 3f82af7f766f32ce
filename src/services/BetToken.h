#pragma once

#include <QString>
#include <QUuid>

namespace vl {

// The six-digit ticket id of a bet: a random version-4 UUID read as one
// 128-bit number, written in decimal, first six digits.
QString makeBetToken();
QString betTokenFromUuid(const QUuid& uuid);

// Decimal text of the 128-bit number spelled by 32 hexadecimal digits,
// without leading zeros ("0" for zero). Empty when the text is not 32 hex
// digits. Done on 32-bit limbs, so every compiler builds it.
QString hex128ToDecimal(const QString& hex32);

} // namespace vl
