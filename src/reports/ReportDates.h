#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace vl::reportdates {

// Token reports write days as "07-Mar-2024", winning reports as "07 Mar 2024",
// with English month names whatever the machine's locale.
QString tokenReportDay(QDate day);
QString winningReportDay(QDate day);
std::optional<QDate> parseTokenReportDay(const QString& text);
std::optional<QDate> parseWinningReportDay(const QString& text);

// What the date picker offers: it opens on the day shown and reaches back a
// year from it and forward a year from today.
struct PickerRange {
    QDate initial;
    QDate earliest;
    QDate latest;
};
PickerRange pickerRange(std::optional<QDate> shown, QDate today);

} // namespace vl::reportdates
