#pragma once

#include "CardEntry.h"
#include "GetDuzirOviriWinnerController.h"
#include "app/AppContext.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QAbstractButton;

namespace vl {

class AddDuzirOviriCardsController;
class AnalogClock;
class AudioPlayerController;
class Date;
class GetDuzirOviriWinnerController;
class ImageButton;
class LoginController;
class PlaceDuzirOviriBetController;
class PlayAndLoadAnimation;
class ShowTakeAnimationDerir;
class ViewAndPrintControllerDerir;

// The "/duzirOviri" screen: the card board, the countdown, the agent's
// figures, the stakes on each card, the last results, the clocks, and the
// shuffling cards while a draw closes.
class DorevOduvi : public QWidget {
    Q_OBJECT
public:
    explicit DorevOduvi(AppContext& ctx, QWidget* parent = nullptr);
    ~DorevOduvi() override;

    int selectedCoin() const { return m_selectedCoin; }
    QString messageText() const { return m_messageShown ? m_messageText : QString(); }
    bool closingWindow() const { return m_closingWindow; }
    bool placing() const { return m_placing; }
    QString ticketToken() const { return m_ticketToken; }
    PlayAndLoadAnimation* animation() const { return m_animation; }

    // A tap on the board at window fractions (fx, fy).
    void tapBoard(double fx, double fy);
    void showSuccessMessage(const QString& text);
    // Text and place of one stake label.
    static QRectF stakeLabelRect(const CardEntry& e, const QFont& font);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent*) override;

private:
    void initialize();
    void stopCues();
    void scheduleRebuild();
    void rebuild();
    void layoutParts();
    void placeFigures();
    void betOk();
    QCoro::Task<> placeBet();
    void viewLastBet();
    void printLastBet();
    void printWidget(const CardSlip& entries, const QString& token);
    QRegion stakeRegion() const;
    QRect latestResultRect() const;
    QRect resultsRowRect() const;
    QFont stakeFont() const;

    AppContext& m_ctx;
    LoginController* m_session;
    AudioPlayerController* m_audio;
    ShowTakeAnimationDerir* m_blink;
    GetDuzirOviriWinnerController* m_results;
    AddDuzirOviriCardsController* m_cards;
    PlaceDuzirOviriBetController* m_bet;
    ViewAndPrintControllerDerir* m_tickets;

    int m_selectedCoin = 5;
    bool m_messageShown = false;
    QString m_messageText;
    bool m_closingWindow = false;
    bool m_placing = false;
    bool m_rebuildPending = false;
    bool m_leaving = false;
    QString m_ticketToken;
    QRegion m_paintedStakes;
    QList<CardResult> m_shownResults;

    Date* m_date = nullptr;
    AnalogClock* m_analog = nullptr;
    QLabel* m_countdown;
    QLabel* m_balance;
    QLabel* m_winnings;
    QLabel* m_total;
    QLabel* m_message;
    ImageButton* m_close;
    ImageButton* m_cancel;
    ImageButton* m_exit;
    QAbstractButton* m_view;
    QAbstractButton* m_sound;
    QAbstractButton* m_print;
    QAbstractButton* m_take;
    PlayAndLoadAnimation* m_animation = nullptr;
};

} // namespace vl
