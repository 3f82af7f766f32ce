#include "ReportPrint.h"

#include "platform/Assets.h"
#include "services/Deck.h"

#include <QFile>

namespace vl::reportprint {

namespace {

constexpr double textSize = 10;

pdf::Element line(const QString& s, double size = textSize, bool bold = false) {
    return pdf::text(s, size, bold);
}

// The window mapped onto the page: the panel's width becomes the printable
// width, every other size keeps its proportion to it.
struct PageScale {
    double k;
    PageScale(QSize window, double panelWidth)
        : k(pdf::printableSize().width() / std::max(1.0, panelWidth * window.width())) {}
    double w(QSize window, double f) const { return k * f * window.width(); }
    double h(QSize window, double f) const { return k * f * window.height(); }
};

// One cell of the grid or a card tile: the label over a bordered value.
pdf::Element cell(const QString& label, const QString& value, double width) {
    return pdf::column(
        {pdf::box(width, 12, line(label, 7, true), 0), pdf::box(width - 2, 12, line(value, 7))}, 1);
}

} // namespace

pdf::Element tokenReportPage(const QString& heading, const QString& agent, const QString& from,
                             const QString& to, const std::vector<TokenReportRow>& rows, QSize window) {
    const PageScale scale(window, 0.65);
    const double width = scale.w(window, 0.65);
    const double third = width / 3;
    auto tableRow = [third](const QString& a, const QString& b, const QString& c, bool bold) {
        return pdf::row({pdf::box(third, 16, line(a, textSize, bold), 0),
                         pdf::box(third, 16, line(b, textSize, bold), 0),
                         pdf::box(third, 16, line(c, textSize, bold), 0)});
    };
    std::vector<pdf::Element> lines{
        tableRow(QStringLiteral("Token Id"), QStringLiteral("Sum"), QStringLiteral("View"), true)};
    for (const TokenReportRow& r : rows)
        lines.push_back(tableRow(r.tokenId, r.sum, r.view, false));
    // The box holds every row: it grows past its share of the window
    // rather than cutting rows off.
    const double height = std::max(scale.h(window, 0.6), 16.0 * double(lines.size()) + 8);
    return pdf::column({line(heading, 16, true), line(QStringLiteral("Agent : ") + agent),
                        line(QStringLiteral("From : ") + from), line(QStringLiteral("To : ") + to),
                        pdf::box(width, height, pdf::column(lines), 1, false, 4)},
                       8);
}

QString winningAmountText(const Json& winner, const QString& none) {
    if (!winner.is_object()) return none;
    const auto it = winner.find("winningAmount");
    if (it == winner.end() || it->is_null()) return none;
    return json::displayText(*it);
}

pdf::Element numberTicketPage(const QString& token, const QString& drawBetId, const QString& winningAmount,
                              const QString& winNo, const numbercells::Points& points, QSize window) {
    const double width = PageScale(window, 0.65).w(window, 0.65);
    const double cellWidth = width / numbercells::perRow;
    std::vector<pdf::Element> rows;
    for (int r = 0; r < numbercells::cellCount / numbercells::perRow; ++r) {
        std::vector<pdf::Element> cells;
        for (int c = 1; c <= numbercells::perRow; ++c) {
            const int k = r * numbercells::perRow + c;
            cells.push_back(
                cell(numbercells::label(k), numbercells::valueText(points.cells[size_t(k - 1)]), cellWidth));
        }
        rows.push_back(pdf::row(cells));
    }
    std::vector<pdf::Element> letters;
    for (int i = 0; i < numbercells::letterCells().size(); ++i)
        letters.push_back(cell(numbercells::letterCells()[i],
                               numbercells::valueText(points.letters[size_t(i)]), cellWidth));
    rows.push_back(pdf::row(letters));

    const pdf::Element lines = pdf::column({line(QStringLiteral("Token Id : ") + token, 12, true),
                                            line(QStringLiteral("Open No Bet : ") + drawBetId),
                                            line(QStringLiteral("Total Winning : ") + winningAmount)},
                                           6);
    const pdf::Element win = pdf::column(
        {line(QStringLiteral("Win No:  "), textSize, true), pdf::box(60, 40, line(winNo, 22, true))}, 4);
    return pdf::column({pdf::row({pdf::box(width - 80, 60, lines, 0, false), win}), pdf::column(rows, 4),
                        line(QStringLiteral("Velvet Lantern"), 8)},
                       10);
}

std::optional<CardPictures> loadCardPictures() {
    CardPictures pictures;
    for (int n = 0; n <= deck::cardCount; ++n) {
        const QString name = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        QFile file(assets::resource(deck::picturePath(name)));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        pictures.insert(name, file.readAll());
    }
    return pictures;
}

pdf::Element cardTicketPage(const QString& token, const QString& drawBetId, const QString& winningAmount,
                            const QString& winnerImageName, const CardStakes& stakes,
                            const CardPictures& pictures, QSize window) {
    const PageScale scale(window, 0.6);
    const double stripWidth = scale.w(window, 0.6);
    // Twelve tiles on one line of the strip, however narrow the window's share.
    constexpr double gap = 4;
    const double pictureW = std::min(scale.w(window, 0.045), (stripWidth - 8 - 11 * gap) / 12);
    const double pictureH = pictureW * 0.08 * window.height() / (0.045 * window.width());
    const double stripHeight = std::max(scale.h(window, 0.2), pictureH + 40);
    std::vector<pdf::Element> tiles;
    for (int card = 1; card <= deck::cardCount; ++card) {
        const QString family = deck::familyOf(card);
        const QString name = deck::pictureName(family, deck::positionOf(card));
        const qint64 value = stakes.value(family).value(card, 0);
        tiles.push_back(
            pdf::column({pdf::image(pictures.value(name), pictureW, pictureH),
                         cell(deck::letter(deck::positionOf(card)), QString::number(value), pictureW)},
                        2));
    }
    const double winW = scale.w(window, 0.05);
    const double winH = scale.h(window, 0.1);
    const pdf::Element winner =
        winnerImageName.isEmpty()
            ? pdf::box(winW, winH)
            : pdf::box(winW, winH, pdf::image(pictures.value(winnerImageName), winW - 4, winH - 4));
    return pdf::column({line(QStringLiteral("Token Id : ") + token, 12, true),
                        line(QStringLiteral("Open No Bet :    ") + drawBetId),
                        line(QStringLiteral("Total Winning :   ") + winningAmount),
                        line(QStringLiteral("Win No: "), textSize, true), winner,
                        pdf::box(stripWidth, stripHeight, pdf::row(tiles, gap), 1, false, 4),
                        line(QStringLiteral("Velvet Lantern"), 8)},
                       8);
}

} // namespace vl::reportprint
