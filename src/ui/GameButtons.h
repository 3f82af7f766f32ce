#pragma once

#include "platform/Observable.h"

#include <QAbstractButton>

class QPushButton;

namespace vl {

// The two dresses of the game screens' buttons: gold-rimmed black on the
// number board, smoked glass on the card board.
enum class ButtonLook { Gilded, Smoked };

// A button with the hand cursor that never takes the keyboard focus, so the
// screen's own keys keep working after a click.
QPushButton* textButton(const QString& text, const QString& name, QWidget* parent);

// The Take picture; it shows that winnings wait (Gilded: the picture tinted
// bronze; Smoked: rounded corners washed red) and repaints when that changes.
class TakeButton : public QAbstractButton {
public:
    TakeButton(QString picture, const Observable<bool>& waiting, ButtonLook look, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_picture;
    const Observable<bool>& m_waiting;
    ButtonLook m_look;
};

// A loudspeaker with sound waves while the cues are on, crossed out while
// they are off; repaints when that changes.
class SoundButton : public QAbstractButton {
public:
    SoundButton(const Observable<bool>& soundOn, ButtonLook look, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const Observable<bool>& m_on;
    ButtonLook m_look;
};

// A check box painted to sit on the menu picture: ivory square, gold rim,
// a dark tick when on.
class SelectAllBox : public QAbstractButton {
public:
    explicit SelectAllBox(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace vl
