#include "Paper.h"

#include <QStringList>

namespace vl {

QString paperName(Paper paper) {
    switch (paper) {
    case Paper::Roll80:
        return QStringLiteral("80mm");
    case Paper::Roll58:
        return QStringLiteral("58mm");
    case Paper::A4:
        break;
    }
    return QStringLiteral("a4");
}

std::optional<Paper> paperFromName(const QString& name) {
    for (Paper p : {Paper::A4, Paper::Roll80, Paper::Roll58})
        if (name == paperName(p)) return p;
    return std::nullopt;
}

QString paperNames() {
    return QStringList{paperName(Paper::A4), paperName(Paper::Roll80), paperName(Paper::Roll58)}.join(
        QStringLiteral(", "));
}

double rollWidthMm(Paper paper) {
    return paper == Paper::Roll58 ? 58.0 : 80.0;
}

double rollPrintableMm(Paper paper) {
    return paper == Paper::Roll58 ? 48.0 : 72.0;
}

} // namespace vl
