#pragma once

#include "platform/Json.h"

#include <QString>
#include <QStringList>

namespace vl::deck {

// Twelve cards in four families of three: CHERRY 1-3, HEART 4-6, SPADE 7-9,
// DIAMOND 10-12; within a family the cards are J, Q and K.
constexpr int cardCount = 12;
inline const QString cardFolder = QStringLiteral("assets/Taash/");

const QStringList& families();
QString familyOf(int card);  // empty outside 1..12
int positionOf(qint64 card); // (card - 1) mod 3, also for odd input
QString letter(int position);
// The card named by its rank and family letters, either case: "QH" is the
// Q of HEART; 0 for anything else.
int cardNamed(const QString& name);

// The picture name of a family's card at a position ("DIAMOND", 2 -> "00");
// empty for an unknown family (compared in capitals).
QString pictureName(const QString& family, int position);
QString picturePath(const QString& name);
// The picture of card `number` (1 to 12) of `family`; empty when either is unknown.
QString picturePath(const QString& family, int number);
// The three picture names of a family, in card order ("10", "11", "00").
QStringList familyPictures(const QString& family);
// Any of the twelve pictures "assets/Taash/00.png" to "11.png".
QString shufflePicture(int index);

// The win number of a winner record: an integer or its decimal text; -1
// when absent. Throws ReadError for anything else.
qint64 winNumber(const Json& winner);

// The winning card's picture name, worked out from the winner record alone.
QString winnerPictureName(const Json& winner);

// A ticket entry counts towards the total winning when it is on the very
// card the winner block shows: its family is the winner's family (letter
// case aside) and it holds the same place in that family.
bool isOnWinningCard(const QString& family, qint64 cardNumber, const QString& winnerFamily, qint64 winNo);

} // namespace vl::deck
