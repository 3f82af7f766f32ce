#include "ReportDates.h"

#include <QLocale>

namespace vl::reportdates {
namespace {

const QLocale& english() {
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}

std::optional<QDate> parse(const QString& text, const QString& pattern) {
    const QDate d = english().toDate(text.trimmed(), pattern);
    if (!d.isValid()) return std::nullopt;
    return d;
}

} // namespace

QString tokenReportDay(QDate day) {
    return english().toString(day, QStringLiteral("dd-MMM-yyyy"));
}

QString winningReportDay(QDate day) {
    return english().toString(day, QStringLiteral("dd MMM yyyy"));
}

std::optional<QDate> parseTokenReportDay(const QString& text) {
    return parse(text, QStringLiteral("dd-MMM-yyyy"));
}

std::optional<QDate> parseWinningReportDay(const QString& text) {
    return parse(text, QStringLiteral("dd MMM yyyy"));
}

PickerRange pickerRange(std::optional<QDate> shown, QDate today) {
    const QDate initial = shown.value_or(today);
    return PickerRange{initial, initial.addDays(-365), today.addDays(365)};
}

} // namespace vl::reportdates
