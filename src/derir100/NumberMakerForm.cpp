#include "NumberMakerForm.h"

#include "AddNumbersController.h"

namespace vl {

NumberMakerForm::NumberMakerForm(AddNumbersController& slip, QObject* parent)
    : QObject(parent)
    , m_slip(slip) {
}

void NumberMakerForm::changeSelected(int mode) {
    combineSelected.set(mode == 0);
    jodiSelected.set(mode != 0);
}

void NumberMakerForm::resetFields() {
    valueA.set(QString());
    valueB.set(QString());
    pointsText.set(QString());
}

bool NumberMakerForm::includeSelf() const {
    return m_slip.includeSelf.get();
}

void NumberMakerForm::setIncludeSelf(bool on) {
    m_slip.includeSelf.set(on);
}

QString NumberMakerForm::totalsLine() const {
    return QStringLiteral("Total NO :   %1   %2")
        .arg(m_slip.totalNumbers.get())
        .arg(m_slip.totalPoints.get());
}

NumberMakerForm::Outcome NumberMakerForm::changeJodiMakerCombineMaker(int action) {
    if (action != Calculate) return Outcome{true, {}};
    const AddNumbersController::MakerRun run =
        jodiSelected.get() ? m_slip.calculateJodiMakers(valueA.get(), valueB.get(), pointsText.get())
                           : m_slip.calculateCombineMaker(valueA.get(), pointsText.get());
    if (run == AddNumbersController::MakerRun::InvalidPoints)
        return Outcome{false, QStringLiteral("Please enter valid points")};
    return {};
}

} // namespace vl
