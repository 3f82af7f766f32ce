#include "Deck.h"

namespace vl::deck {

const QStringList& families() {
    static const QStringList f{QStringLiteral("CHERRY"), QStringLiteral("HEART"), QStringLiteral("SPADE"),
                               QStringLiteral("DIAMOND")};
    return f;
}

QString familyOf(int card) {
    if (card < 1 || card > cardCount) return {};
    return families().at((card - 1) / 3);
}

int positionOf(qint64 card) {
    // (card - 1) mod 3 without computing card - 1, which overflows at the bottom of the range.
    return int((card % 3 + 2) % 3);
}

QString letter(int position) {
    static const char* letters[] = {"J", "Q", "K"};
    return QLatin1String(letters[positionOf(position + 1)]);
}

int cardNamed(const QString& name) {
    const QString n = name.trimmed().toUpper();
    if (n.size() != 2) return 0;
    const qsizetype rank = QStringLiteral("JQK").indexOf(n.at(0));
    // Families by their first letters: Cherry, Heart, Spade, Diamond.
    const qsizetype family = QStringLiteral("CHSD").indexOf(n.at(1));
    if (rank < 0 || family < 0) return 0;
    return int(family * 3 + rank + 1);
}

QString pictureName(const QString& family, int position) {
    const qsizetype f = families().indexOf(family.toUpper());
    if (f < 0) return {};
    const int card = int(f) * 3 + positionOf(position + 1) + 1;
    return card == cardCount ? QStringLiteral("00") : QStringLiteral("%1").arg(card, 2, 10, QLatin1Char('0'));
}

QString picturePath(const QString& name) {
    return cardFolder + name + QStringLiteral(".png");
}

QString picturePath(const QString& family, int number) {
    if (number < 1 || number > cardCount) return {};
    const QString name = pictureName(family, positionOf(number));
    return name.isEmpty() ? QString() : picturePath(name);
}

QStringList familyPictures(const QString& family) {
    QStringList names;
    for (int position = 0; position < 3; ++position) {
        const QString name = pictureName(family, position);
        if (name.isEmpty()) return {};
        names << name;
    }
    return names;
}

QString shufflePicture(int index) {
    return picturePath(QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0')));
}

qint64 winNumber(const Json& winner) {
    const Json* n = winner.is_object() ? json::find(winner, "winningNumber") : nullptr;
    if (!n || n->is_null()) return -1;
    if (n->is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(n->get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (!ok) throw ReadError("\"winningNumber\" is not a number");
        return v;
    }
    return json::requireInteger(*n, "\"winningNumber\"");
}

QString winnerPictureName(const Json& winner) {
    if (!winner.is_object() || winner.empty()) return {};
    const Json* family = json::find(winner, "winnerCard");
    if (!family || !family->is_string()) return {};
    try {
        return pictureName(QString::fromStdString(family->get<std::string>()), positionOf(winNumber(winner)));
    } catch (const ReadError&) {
        return {};
    }
}

bool isOnWinningCard(const QString& family, qint64 cardNumber, const QString& winnerFamily, qint64 winNo) {
    if (winnerFamily.isEmpty() || family.compare(winnerFamily, Qt::CaseInsensitive) != 0) return false;
    return positionOf(cardNumber) == positionOf(winNo);
}

} // namespace vl::deck
