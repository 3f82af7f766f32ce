#include "DialogWidget.h"

#include "AddNumbersController.h"
#include "NumberMakerForm.h"
#include "ui/Bindings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vl {

namespace {
QLineEdit* field(const QString& placeholder, const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}
} // namespace

DialogWidget::DialogWidget(NumberMakerForm& form, AddNumbersController& slip, std::function<void(int)> button,
                           QWidget* parent)
    : QScrollArea(parent)
    , m_form(form) {
    setObjectName(QStringLiteral("makerDialog"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("makerPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "#makerDialog, #makerPanel { background: #0f3d24; border: 2px solid #e2b254; border-radius: 10px; }"
        " QLabel, QRadioButton, QCheckBox { color: #fbeccb; font: bold 15px 'DejaVu Sans'; background: "
        "transparent; }"
        " QLineEdit { background: #fbf4e2; color: #1a0a10; border: 2px solid #e2b254; border-radius: 6px;"
        " padding: 4px 8px; font: bold 16px 'DejaVu Sans'; }"
        " QPushButton { background: #2a0a1c; color: white; border: 2px solid #e2b254; border-radius: 8px;"
        " padding: 6px 18px; font: bold 15px 'DejaVu Sans'; }"
        " QRadioButton::indicator, QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid "
        "#e2b254;"
        " background: #fbf4e2; }"
        " QRadioButton::indicator { border-radius: 9px; } QCheckBox::indicator { border-radius: 3px; }"
        " QRadioButton::indicator:checked, QCheckBox::indicator:checked { background: #e2b254; }"
        " #caption { font: bold 12px 'DejaVu Sans'; color: #e2b254; }"));
    m_combine = new QRadioButton(QStringLiteral("COMBINE MAKER"), panel);
    m_jodi = new QRadioButton(QStringLiteral("JODI MAKER"), panel);
    m_combine->setObjectName(QStringLiteral("combineMaker"));
    m_jodi->setObjectName(QStringLiteral("jodiMaker"));
    auto* group = new QButtonGroup(panel);
    group->addButton(m_combine, 0);
    group->addButton(m_jodi, 1);
    m_valueA = field(QStringLiteral("VALUE A"), "valueA", panel);
    m_valueB = field(QStringLiteral("VALUE B"), "valueB", panel);
    m_points = field(QStringLiteral("POINTS"), "points", panel);
    m_calculate = new QPushButton(QStringLiteral("Calculate"), panel);
    m_close = new QPushButton(QStringLiteral("Close"), panel);
    m_calculate->setObjectName(QStringLiteral("calculate"));
    m_close->setObjectName(QStringLiteral("close"));
    m_totals = new QLabel(panel);
    m_totals->setObjectName(QStringLiteral("totals"));
    m_self = new QCheckBox(QStringLiteral("Self"), panel);
    m_self->setObjectName(QStringLiteral("self"));

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(12);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_combine);
    modes->addWidget(m_jodi);
    layout->addLayout(modes);
    // Each field under its caption; the caption goes with its field.
    auto captioned = [panel](QLineEdit* edit, const QString& caption) {
        auto* box = new QWidget(panel);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(3);
        auto* label = new QLabel(caption, box);
        label->setObjectName(QStringLiteral("caption"));
        v->addWidget(label);
        v->addWidget(edit);
        return box;
    };
    auto* values = new QHBoxLayout;
    values->addWidget(captioned(m_valueA, QStringLiteral("VALUE A")));
    m_valueBBox = captioned(m_valueB, QStringLiteral("VALUE B"));
    values->addWidget(m_valueBBox);
    layout->addLayout(values);
    layout->addWidget(captioned(m_points, QStringLiteral("POINTS")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_calculate);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    auto* totals = new QHBoxLayout;
    totals->addWidget(m_totals, 1);
    totals->addWidget(m_self);
    layout->addLayout(totals);
    layout->addStretch();
    setWidget(panel);

    connect(group, &QButtonGroup::idClicked, this, [this](int mode) { m_form.changeSelected(mode); });
    bindText(m_valueA, m_form.valueA);
    bindText(m_valueB, m_form.valueB);
    bindText(m_points, m_form.pointsText);
    connect(m_calculate, &QPushButton::clicked, this, [button] { button(1); });
    connect(m_close, &QPushButton::clicked, this, [button] { button(2); });
    connect(m_self, &QCheckBox::toggled, this, [this](bool on) { m_form.setIncludeSelf(on); });
    watch(
        this, [this] { refresh(); }, m_form.combineSelected, m_form.jodiSelected, slip.totalNumbers,
        slip.totalPoints, slip.includeSelf);
    refresh();
}

void DialogWidget::setWindowSize(QSize window) {
    resize(int(window.width() * 0.35), int(window.height() * 0.6));
}

void DialogWidget::refresh() {
    m_combine->setChecked(m_form.combineSelected.get());
    m_jodi->setChecked(m_form.jodiSelected.get());
    m_valueBBox->setVisible(m_form.showsValueB());
    m_self->setVisible(m_form.showsSelfBox());
    m_self->setChecked(m_form.includeSelf());
    m_totals->setText(m_form.totalsLine());
}

} // namespace vl
