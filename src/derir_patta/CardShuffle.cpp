#include "CardShuffle.h"

#include "platform/Clock.h"

namespace vl {

CardShuffle::CardShuffle(Clock& clock, quint32 seed, QObject* parent)
    : QObject(parent)
    , m_random(seed)
    , m_ticker(clock.createTicker(this)) {
    deal();
    connect(m_ticker, &Ticker::timeout, this, [this] {
        deal();
        if (++m_turns >= turnCount) m_ticker->stop();
        emit turned();
    });
    m_ticker->start(turnMs);
}

CardShuffle::CardShuffle(Clock& clock, QObject* parent)
    : CardShuffle(clock, QRandomGenerator::global()->generate(), parent) {}

bool CardShuffle::running() const {
    return m_ticker->isActive();
}

void CardShuffle::stop() {
    m_ticker->stop();
}

void CardShuffle::deal() {
    for (int& cell : m_cells) cell = int(m_random.bounded(cellCount));
}

} // namespace vl
