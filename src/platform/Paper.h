#pragma once

#include <QString>
#include <optional>

namespace vl {

// The paper the counter's printer takes: A4 sheets, or an 80 mm or 58 mm
// thermal roll cut after each print.
enum class Paper { A4, Roll80, Roll58 };

// "a4", "80mm", "58mm": the values of the setting and of --paper.
QString paperName(Paper paper);
std::optional<Paper> paperFromName(const QString& name);
// The accepted names, for a one-line refusal: "a4, 80mm, 58mm".
QString paperNames();

// A roll's full width and the part of it the head prints on, in mm.
double rollWidthMm(Paper paper);
double rollPrintableMm(Paper paper);
constexpr bool isRoll(Paper paper) {
    return paper != Paper::A4;
}

} // namespace vl
