#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace vl::fittext {

// Flags of a fitted text: wrapped at word boundaries.
constexpr int wrapFlags = Qt::TextWordWrap;

// Whether `text` in `font`, wrapped to the width of `box`, stays inside it
// on at most `maxLines` lines.
bool fits(const QString& text, const QFont& font, QSize box, int maxLines = 2);

// `font` as it is when the text fits `box` on one or two lines, else the
// largest smaller pixel size with which it does (down to a readable floor,
// then the floor).
QFont fitted(const QString& text, QFont font, QSize box, int maxLines = 2);

// Draws `text` whole inside `box`: the fitted font, wrapped, aligned as
// asked (vertical alignment applies to the wrapped block).
void draw(QPainter& p, const QRect& box, Qt::Alignment align, const QString& text, const QFont& font,
          int maxLines = 2);

} // namespace vl::fittext
