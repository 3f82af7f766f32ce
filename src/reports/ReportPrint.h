#pragma once

#include "AgentTokenReportController.h"
#include "PattaTokenIdController.h"
#include "services/NumberCells.h"
#include "services/PdfPage.h"

#include <QMap>
#include <QSize>
#include <optional>

namespace vl::reportprint {

// The printed pages of the reports and lookups. Sizes follow the window the
// screen was laid out for, in points; the page builder scales the whole
// down to the paper when it is larger.

pdf::Element tokenReportPage(const QString& heading, const QString& agent, const QString& from,
                             const QString& to, const std::vector<TokenReportRow>& rows, QSize window);

// "winningAmount" of a winner record as text, or `none` when it has none.
QString winningAmountText(const Json& winner, const QString& none);

pdf::Element numberTicketPage(const QString& token, const QString& drawBetId, const QString& winningAmount,
                              const QString& winNo, const numbercells::Points& points, QSize window);

// The card pictures "00" to "12" by name, read one after the other;
// nothing when one cannot be read.
using CardPictures = QMap<QString, QByteArray>;
std::optional<CardPictures> loadCardPictures();

pdf::Element cardTicketPage(const QString& token, const QString& drawBetId, const QString& winningAmount,
                            const QString& winnerImageName, const CardStakes& stakes,
                            const CardPictures& pictures, QSize window);

} // namespace vl::reportprint
