#pragma once

#include <QObject>
#include <QRandomGenerator>
#include <array>

namespace vl {

class Clock;
class Ticker;

// The shuffling cards of the closing window: twelve cells, each showing one
// of the twelve pictures chosen afresh every 150 ms, 100 turns from creation.
class CardShuffle : public QObject {
    Q_OBJECT
public:
    static constexpr int cellCount = 12;
    static constexpr int turnMs = 150;
    static constexpr int turnCount = 100;

    CardShuffle(Clock& clock, quint32 seed, QObject* parent = nullptr);
    explicit CardShuffle(Clock& clock, QObject* parent = nullptr);

    // Picture index 0 to 11 of each cell ("assets/Taash/00.png" to "11.png").
    const std::array<int, cellCount>& cells() const { return m_cells; }
    int turnsDone() const { return m_turns; }
    bool running() const;
    void stop();

signals:
    void turned();

private:
    void deal();

    QRandomGenerator m_random;
    Ticker* m_ticker;
    std::array<int, cellCount> m_cells{};
    int m_turns = 0;
};

} // namespace vl
