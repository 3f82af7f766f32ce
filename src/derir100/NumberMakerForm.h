#pragma once

#include "platform/Observable.h"

#include <QObject>

namespace vl {

class AddNumbersController;

// The jodi/combine maker dialog apart from its widgets: the mode, the three
// fields, the totals line, the "Self" box and the two buttons.
class NumberMakerForm : public QObject {
    Q_OBJECT
public:
    explicit NumberMakerForm(AddNumbersController& slip, QObject* parent = nullptr);

    enum Action { Calculate = 1, Close = 2 };

    // Exactly one is true; combine when the screen opens.
    Observable<bool> combineSelected{true};
    Observable<bool> jodiSelected{false};
    Observable<QString> valueA;
    Observable<QString> valueB;
    Observable<QString> pointsText;

    // The mode choice: 0 combine, anything else jodi.
    void changeSelected(int mode);
    // The fields start empty each time the dialog is shown.
    void resetFields();

    // "VALUE B" and the "Self" box belong to one mode each.
    bool showsValueB() const { return jodiSelected.get(); }
    bool showsSelfBox() const { return combineSelected.get(); }
    bool includeSelf() const;
    void setIncludeSelf(bool on);

    // "Total NO :   " with the slip's count, then its points.
    QString totalsLine() const;

    struct Outcome {
        bool hideDialog = false;
        QString message; // for the screen's message line; empty for none
    };
    // A button of the dialog, with the fields as they stand.
    Outcome changeJodiMakerCombineMaker(int action);

private:
    AddNumbersController& m_slip;
};

} // namespace vl
