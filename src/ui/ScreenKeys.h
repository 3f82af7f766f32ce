#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QPainter;
class QRectF;
class QWidget;

namespace vl {

// One line of a screen's key map: the keys as shown and what they do.
struct KeyRow {
    QString keys;
    QString action;
};

// The keys of one screen. Watches the screen and the text fields on it; a
// key pressed anywhere on it runs its command. While a text field has the
// focus only F-keys, Esc and Ctrl combinations count, so typing stays
// typing; the screen's own entry box also passes Enter and "?" on.
class ScreenKeys : public QObject {
    Q_OBJECT
public:
    ScreenKeys(QWidget* screen, QString title);

    // A key that clicks a button, exactly as the mouse would; the button
    // shows the key and the map gets a line.
    void add(QKeyCombination key, const QString& action, QAbstractButton* button);
    void add(QKeyCombination key, const QString& action, std::function<void()> run);
    // A key with no line of its own (one of a group the map shows once).
    void bind(QKeyCombination key, std::function<void()> run);
    // A printable character taken as a command, also in the entry box.
    void bindText(QChar ch, std::function<void()> run);
    void addRow(QString keys, QString action);

    // The box a cell or card is typed into; Enter there is the screen's.
    void setEntry(QLineEdit* entry);
    // Text fields that appear later (a dialog inside the screen).
    void watchFields(QWidget* root);
    // A dialog inside the screen: while the focus is in it, Esc runs `close`
    // and Enter `main`, before any key of the screen.
    void watchDialog(QWidget* root, std::function<void()> close, std::function<void()> main);

    const QList<KeyRow>& rows() const { return m_rows; }
    // The key map over the screen until any key or a click.
    QWidget* showMap();

    static QString label(QKeyCombination key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QKeyCombination key;
        QChar text;
        std::function<void()> run;
    };
    struct Dialog {
        QPointer<QWidget> root;
        std::function<void()> close;
        std::function<void()> main;
    };
    bool typingInField() const;
    bool dialogKey(QKeyCombination key);

    QWidget* m_screen;
    QString m_title;
    QPointer<QLineEdit> m_entry;
    QList<Binding> m_bindings;
    QList<Dialog> m_dialogs;
    QList<KeyRow> m_rows;
};

namespace keyhint {

// Shows the key in small text in the button's bottom right corner.
void show(QAbstractButton* button, const QString& key);
// Moves the button's key to its top right corner: for pictures whose caption
// runs along their foot, where the key would cover the caption's end.
void atTop(QAbstractButton* button);
// Paints the same small caption at a corner of a painted control.
void paint(QPainter& p, const QRectF& control, const QString& key, Qt::Alignment corner, int pixelSize);

} // namespace keyhint

} // namespace vl
