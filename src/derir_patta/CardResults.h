#pragma once

#include "platform/Json.h"

#include <QList>
#include <QString>
#include <vector>

namespace vl {

// One drawn card as the server reports it.
struct CardResult {
    QString number; // "1" to "12", as sent (a number or a text of digits)
    QString card;   // its family

    // "assets/Taash/NN.png"; empty when the server named no known card.
    QString picturePath() const;
    bool operator==(const CardResult&) const = default;
};

// The card game's reading of its last results (see answers::readLastWinners):
// all of them, or ReadError when any is not a drawn card.
QList<CardResult> readCardResults(const std::vector<Json>& results);

} // namespace vl
