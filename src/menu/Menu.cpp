#include "Menu.h"

#include "MenuController.h"
#include "MenuControllers.h"
#include "MenuZones.h"
#include "PointsTransferWidget.h"
#include "RecievableController.h"
#include "Recievables.h"
#include "TransferableController.h"
#include "Transferables.h"
#include "betting/CounterJournal.h"
#include "core/Navigation.h"
#include "platform/ImageConstants.h"
#include "reports/ShiftReport.h"
#include "reports/TokenIDReport.h"
#include "session/LoginController.h"
#include "ui/Bindings.h"
#include "ui/BusySign.h"
#include "ui/Fractions.h"
#include "ui/GameButtons.h"
#include "ui/ImageButton.h"
#include "ui/Pictures.h"
#include "ui/ReachBanner.h"
#include "ui/ScreenKeys.h"
#include "ui/ScreenNavigation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace vl {

namespace {

// The light plate of the picture that carries the account ends here.
constexpr double accountPlateEnd = 0.392;

// The picture leaves a 22-pixel square for each box at 1920 x 1080.
constexpr double selectAllW = 22.0 / 1920;
constexpr double selectAllH = 22.0 / 1080;

} // namespace

Menu::Menu(AppContext& ctx, ScreenNavigation& nav, const MenuControllers& controllers, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_nav(nav)
    , m_session(&controllers.session)
    , m_menu(&controllers.menu)
    , m_incoming(&controllers.incoming)
    , m_outgoing(&controllers.outgoing)
    , m_account(new QLabel(this))
    , m_balance(new QLabel(this))
    , m_duzirOviri(new ImageButton(ImageConstants::pattiImg, this))
    , m_zozuv100(new ImageButton(ImageConstants::derirImg, this))
    , m_tokenId(new ImageButton(ImageConstants::tokenIdImg, this))
    , m_report(new ImageButton(ImageConstants::reportImg, this))
    , m_winner(new ImageButton(ImageConstants::winnerImg, this))
    , m_logout(new ImageButton(ImageConstants::logoutImg, this))
    , m_shift(new ImageButton(ImageConstants::shiftImg, this))
    , m_receive(new ImageButton(ImageConstants::recieveImg, this))
    , m_rejectIncoming(new ImageButton(ImageConstants::rejectImg, this))
    , m_withdrawOutgoing(new ImageButton(ImageConstants::rejectImg, this))
    , m_allIncoming(new SelectAllBox(this))
    , m_allOutgoing(new SelectAllBox(this))
    , m_recievables(new Recievables(controllers.incoming, this))
    , m_transferables(new Transferables(controllers.outgoing, this))
    , m_status(new QLabel(this))
    , m_keys(new ScreenKeys(this, QStringLiteral("MENU KEYS"))) {
    setObjectName(QStringLiteral("Menu"));
    // The account and balance sit along the top edge; the picture's footer
    // below the logout holds nothing to read.
    ReachBanner::keepOffTopOf(this);
    m_account->setObjectName(QStringLiteral("account"));
    m_account->setTextFormat(Qt::PlainText);
    m_balance->setObjectName(QStringLiteral("balance"));
    // The account sits on the light plate of the picture, the balance on a dark one.
    m_account->setStyleSheet(QStringLiteral("color: #2a0618; background: transparent;"));
    m_balance->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_logout->setObjectName(QStringLiteral("logout"));
    m_shift->setObjectName(QStringLiteral("shift"));
    m_tokenId->setObjectName(QStringLiteral("tokenId"));
    m_report->setObjectName(QStringLiteral("report"));
    m_winner->setObjectName(QStringLiteral("winner"));
    m_zozuv100->setObjectName(QStringLiteral("zozuv100"));
    m_duzirOviri->setObjectName(QStringLiteral("duzirOviri"));
    // The tiles' captions run along their feet.
    for (QAbstractButton* tile : {m_duzirOviri, m_zozuv100, m_tokenId, m_report, m_winner})
        keyhint::atTop(tile);
    m_receive->setObjectName(QStringLiteral("receive"));
    m_rejectIncoming->setObjectName(QStringLiteral("rejectIncoming"));
    m_withdrawOutgoing->setObjectName(QStringLiteral("withdrawOutgoing"));
    m_allIncoming->setObjectName(QStringLiteral("selectAllIncoming"));
    m_allOutgoing->setObjectName(QStringLiteral("selectAllOutgoing"));
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    m_status->setTextFormat(Qt::PlainText);

    auto refresh = [this] {
        m_balance->setText(balanceText());
        layoutParts();
    };
    watch(this, refresh, m_session->currentAgent);
    auto showStatus = [this] {
        // While a receive, reject or withdraw waits, the line says so.
        const PendingCall* out = m_incoming->settling.out.get()   ? &m_incoming->settling
                                 : m_outgoing->settling.out.get() ? &m_outgoing->settling
                                                                  : nullptr;
        m_status->setText(out ? out->text.get() : m_incoming->statusMessage.get());
        layoutParts();
    };
    watch(this, showStatus, m_incoming->statusMessage, m_incoming->settling.out, m_incoming->settling.text,
          m_outgoing->settling.out, m_outgoing->settling.text);
    if (CounterJournal* counter = controllers.counter) {
        // What settling finds is said here too while the agent is on the menu.
        connect(&counter->lastNews, &ObservableBase::changed, this, [this, counter] {
            if (isVisible() && !counter->lastNews.get().isEmpty())
                m_incoming->statusMessage.set(counter->lastNews.get());
        });
    }
    BusySign::over(m_receive, m_incoming->settling.out);
    BusySign::over(m_rejectIncoming, m_incoming->settling.out);
    BusySign::over(m_withdrawOutgoing, m_outgoing->settling.out);
    refresh();
    showStatus();

    connect(m_duzirOviri, &QAbstractButton::clicked, this,
            [this] { m_ctx.navigation.open(routes::duzirOviri); });
    connect(m_zozuv100, &QAbstractButton::clicked, this, [this] { m_ctx.navigation.open(routes::vavaz100); });
    connect(m_tokenId, &QAbstractButton::clicked, this, [this] { openReportHub(ReportKind::TokenLookup); });
    connect(m_report, &QAbstractButton::clicked, this, [this] { openReportHub(ReportKind::TokenReport); });
    connect(m_winner, &QAbstractButton::clicked, this, [this] { openReportHub(ReportKind::Winners); });
    connect(m_logout, &QAbstractButton::clicked, this, [this] { m_session->logout(); });
    connect(m_shift, &QAbstractButton::clicked, this, [this] { openShiftReport(); });
    connect(m_receive, &QAbstractButton::clicked, this, [this] { m_incoming->recievePoints(); });
    connect(m_rejectIncoming, &QAbstractButton::clicked, this, [this] { m_incoming->reject(); });
    connect(m_withdrawOutgoing, &QAbstractButton::clicked, this, [this] { m_outgoing->reject(); });
    // The boxes keep what the agent set; nothing else resets them.
    connect(m_allIncoming, &QAbstractButton::clicked, this,
            [this](bool on) { m_incoming->applySelectAll(on); });
    connect(m_allOutgoing, &QAbstractButton::clicked, this,
            [this](bool on) { m_outgoing->applySelectAll(on); });

    // The picture's zones answer presses anywhere, also over the parts that
    // take presses themselves; the texts let presses through to the picture.
    for (QLabel* text : {m_account, m_balance, m_status})
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        button->installEventFilter(this);
    for (QAbstractScrollArea* list :
         std::initializer_list<QAbstractScrollArea*>{m_recievables, m_transferables})
        for (QWidget* part : {list->viewport(), static_cast<QWidget*>(list->verticalScrollBar()),
                              static_cast<QWidget*>(list->horizontalScrollBar())})
            part->installEventFilter(this);
    bindKeys();
}

void Menu::bindKeys() {
    ScreenKeys& k = *m_keys;
    k.add(QKeyCombination(Qt::Key_F2), QStringLiteral("Zozuv 100"), m_zozuv100);
    k.add(QKeyCombination(Qt::Key_F3), QStringLiteral("Duzir Oviri"), m_duzirOviri);
    k.add(QKeyCombination(Qt::Key_F4), QStringLiteral("points transfer"), [this] { openPointsTransfer(); });
    k.add(QKeyCombination(Qt::Key_F5), QStringLiteral("refresh"), [this] { m_menu->refreshData(); });
    k.add(QKeyCombination(Qt::Key_F6), QStringLiteral("token id hub"), m_tokenId);
    k.add(QKeyCombination(Qt::Key_F7), QStringLiteral("report hub"), m_report);
    k.add(QKeyCombination(Qt::Key_F8), QStringLiteral("winners hub"), m_winner);
    k.add(QKeyCombination(Qt::Key_F9), QStringLiteral("shift report"), m_shift);
    k.add(QKeyCombination(Qt::ControlModifier, Qt::Key_L), QStringLiteral("logout"), m_logout);
    k.add(QKeyCombination(Qt::Key_F1), QStringLiteral("this key map"), [this] { m_keys->showMap(); });
}

QString Menu::accountText() const {
    return m_session->currentAgent.get().shownName();
}

QString Menu::balanceText() const {
    return QString::number(qint64(std::trunc(m_session->currentAgent.get().coinBalance)));
}

void Menu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    pictures::paintScreen(p, ImageConstants::menuImg, this);
    // The keys of the picture's own zones, clear of their captions.
    const Fractions f(size());
    const int pixels = std::clamp(f.y(0.016), 8, 13);
    keyhint::paint(p, QRectF(f.x(0.44), f.y(0.18), f.x(0.19), f.y(0.09)), QStringLiteral("F4"),
                   Qt::AlignRight | Qt::AlignTop, pixels);
    keyhint::paint(p, QRectF(f.x(0.08), f.y(0.9), f.x(0.22), f.y(0.05)), QStringLiteral("F5"),
                   Qt::AlignRight | Qt::AlignBottom, pixels);
}

void Menu::resizeEvent(QResizeEvent*) {
    layoutParts();
}

void Menu::layoutParts() {
    const Fractions f(size());
    m_balance->setFont(f.boldFont(0.02));
    m_balance->adjustSize();
    m_balance->move((f.W() - m_balance->width()) / 2, f.y(0.01));
    // The account keeps to its light plate of the picture; a longer one is
    // cut at the plate's end.
    m_account->setFont(f.boldFont(0.02));
    const int room = std::max(0, f.x(accountPlateEnd) - f.x(0.16));
    m_account->setText(m_account->fontMetrics().elidedText(accountText(), Qt::ElideRight, room));
    m_account->adjustSize();
    m_account->move(f.x(0.16), f.y(0.01));

    m_duzirOviri->setGeometry(f.fromRight(0.18, 0.08, 0.11, 0.2));
    m_zozuv100->setGeometry(f.fromRight(0.18, 0.295, 0.11, 0.201));
    m_tokenId->setGeometry(f.fromRight(0.07, 0.08, 0.09, 0.09));
    m_report->setGeometry(f.fromRight(0.07, 0.19, 0.09, 0.09));
    m_winner->setGeometry(f.fromRight(0.062, 0.3, 0.11, 0.09));
    m_logout->setGeometry(f.fromRightBottom(0.07, 0.04, 0.09, 0.06));
    m_shift->setGeometry(f.fromRightBottom(0.17, 0.04, 0.09, 0.06));

    m_receive->setGeometry(f.fromLeftBottom(0.28, 0.33, 0.12, 0.04));
    m_rejectIncoming->setGeometry(f.fromLeftBottom(0.4, 0.33, 0.09, 0.04));
    m_withdrawOutgoing->setGeometry(f.fromRightBottom(0.07, 0.33, 0.09, 0.04));
    m_allOutgoing->setGeometry(f.fromRightBottom(0.29, 0.095, selectAllW, selectAllH));
    m_allIncoming->setGeometry(f.fromLeftBottom(0.22, 0.095, selectAllW, selectAllH));

    m_recievables->setGeometry(f.fromLeftBottom(0.08, 0.19, 0.3, 0.13));
    m_transferables->setGeometry(f.fromRightBottom(0.07, 0.19, 0.3, 0.13));
    m_recievables->setWindowWidth(f.W());
    m_transferables->setWindowWidth(f.W());

    m_status->setFont(f.boldFont(0.012));
    m_status->adjustSize();
    m_status->move(f.x(0.23), f.H() - (f.y(0.19) - 25) - m_status->height());
}

void Menu::mousePressEvent(QMouseEvent* e) {
    pressedAt(e->position());
    QWidget::mousePressEvent(e);
}

bool Menu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* w = qobject_cast<QWidget*>(watched))
            pressedAt(w->mapTo(this, static_cast<QMouseEvent*>(event)->position()));
    return QWidget::eventFilter(watched, event);
}

void Menu::pressedAt(QPointF pos) {
    switch (menuZoneAt(pos.x() / width(), pos.y() / height())) {
    case MenuZone::Refresh:
        m_menu->refreshData();
        break;
    case MenuZone::PointsTransfer:
        openPointsTransfer();
        break;
    case MenuZone::None:
        break;
    }
}

void Menu::openPointsTransfer() {
    const QSize window = size();
    m_nav.openDialog([this, window](QWidget* parent) {
        return new PointsTransferWidget(m_ctx, *m_menu, *m_session, window, parent);
    });
    m_menu->transferMessage.set(QString());
    m_session->checkToken();
}

void Menu::openShiftReport() {
    const QSize window = size();
    m_nav.openDialog([this, window](QWidget* parent) { return new ShiftReport(m_ctx, window, parent); });
}

void Menu::openReportHub(ReportKind page) {
    const QSize window = size();
    m_nav.openDialog([this, page, window](QWidget* parent) {
        return new TokenIDReport(m_ctx, m_nav, *m_session, window, page, parent);
    });
}

} // namespace vl
