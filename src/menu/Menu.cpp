#include "Menu.h"

#include "MenuController.h"
#include "MenuZones.h"
#include "app/ControllerRegistry.h"
#include "app/ImageConstants.h"
#include "app/Navigation.h"
#include "app/Navigator.h"
#include "session/LoginController.h"
#include "ui/Bindings.h"
#include "ui/Fractions.h"
#include "ui/ImageButton.h"
#include "ui/Pictures.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace vl {

Menu::Menu(AppContext& ctx, Navigator& nav, QWidget* parent)
    : QWidget(parent)
    , m_ctx(ctx)
    , m_nav(nav)
    , m_session(ctx.registry.find<LoginController>())
    , m_menu(ctx.registry.put(std::make_unique<MenuController>(ctx)))
    , m_account(new QLabel(this))
    , m_balance(new QLabel(this))
    , m_duzirOviri(new ImageButton(ImageConstants::pattiImg, this))
    , m_zozuv100(new ImageButton(ImageConstants::derirImg, this))
    , m_tokenId(new ImageButton(ImageConstants::tokenIdImg, this))
    , m_report(new ImageButton(ImageConstants::reportImg, this))
    , m_winner(new ImageButton(ImageConstants::winnerImg, this))
    , m_logout(new ImageButton(ImageConstants::logoutImg, this))
{
    setObjectName(QStringLiteral("Menu"));
    m_account->setObjectName(QStringLiteral("account"));
    m_balance->setObjectName(QStringLiteral("balance"));
    m_account->setStyleSheet(QStringLiteral("color: #fbeccb; background: transparent;"));
    m_balance->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_logout->setObjectName(QStringLiteral("logout"));

    auto refresh = [this] {
        m_account->setText(accountText());
        m_balance->setText(balanceText());
        layoutParts();
    };
    watch(this, refresh, m_session->currentAgent);
    refresh();

    connect(m_duzirOviri, &QAbstractButton::clicked, this, [this] { m_ctx.navigation.open(routes::duzirOviri); });
    connect(m_zozuv100, &QAbstractButton::clicked, this, [this] { m_ctx.navigation.open(routes::vavaz100); });
    connect(m_tokenId, &QAbstractButton::clicked, this, [this] { openReportHub(0); });
    connect(m_report, &QAbstractButton::clicked, this, [this] { openReportHub(1); });
    connect(m_winner, &QAbstractButton::clicked, this, [this] { openReportHub(2); });
    connect(m_logout, &QAbstractButton::clicked, this, [this] { m_session->logout(); });
}

QString Menu::accountText() const
{
    return m_session->currentAgent.get().userName;
}

QString Menu::balanceText() const
{
    return QString::number(qint64(std::trunc(m_session->currentAgent.get().coinBalance)));
}

void Menu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, pictures::scaled(ImageConstants::menuImg, size()));
}

void Menu::resizeEvent(QResizeEvent*)
{
    layoutParts();
}

void Menu::layoutParts()
{
    const Fractions f(size());
    m_account->setFont(f.boldFont(0.02));
    m_account->adjustSize();
    m_account->move(f.x(0.16), f.y(0.01));
    m_balance->setFont(f.boldFont(0.02));
    m_balance->adjustSize();
    m_balance->move((f.W() - m_balance->width()) / 2, f.y(0.01));

    m_duzirOviri->setGeometry(f.fromRight(0.18, 0.08, 0.11, 0.2));
    m_zozuv100->setGeometry(f.fromRight(0.18, 0.295, 0.11, 0.201));
    m_tokenId->setGeometry(f.fromRight(0.07, 0.08, 0.09, 0.09));
    m_report->setGeometry(f.fromRight(0.07, 0.19, 0.09, 0.09));
    m_winner->setGeometry(f.fromRight(0.062, 0.3, 0.11, 0.09));
    m_logout->setGeometry(f.fromRightBottom(0.07, 0.04, 0.09, 0.06));
}

void Menu::mousePressEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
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
    QWidget::mousePressEvent(e);
}

void Menu::openPointsTransfer() {}

void Menu::openReportHub(int page)
{
    static const char* titles[] = {"TOKEN ID", "REPORT", "WINNER"};
    const QString title = QString::fromLatin1(titles[std::clamp(page, 0, 2)]);
    const QSize window = size();
    m_nav.openDialog([this, title, window](QWidget* parent) {
        auto* panel = new QWidget(parent);
        panel->setObjectName(QStringLiteral("reportHubPanel"));
        panel->setAttribute(Qt::WA_StyledBackground);
        panel->setStyleSheet(QStringLiteral("#reportHubPanel { background: qlineargradient(x1:0,y1:0,x2:0,y2:1,"
                                            " stop:0 #4a1030, stop:1 #2a0618); border: 2px solid #e8b84a;"
                                            " border-radius: 12px; } QLabel { color: #fbeccb; }"));
        auto* layout = new QVBoxLayout(panel);
        const Fractions f(window);
        auto* heading = new QLabel(title, panel);
        heading->setFont(f.boldFont(0.02));
        heading->setAlignment(Qt::AlignCenter);
        auto* note = new QLabel(QStringLiteral("Reports are not available on this terminal yet."), panel);
        note->setFont(f.boldFont(0.01, QFont::Normal));
        note->setAlignment(Qt::AlignCenter);
        auto* close = new QPushButton(QStringLiteral("Close"), panel);
        close->setCursor(Qt::PointingHandCursor);
        connect(close, &QPushButton::clicked, this, [this] { m_nav.back(); });
        layout->addWidget(heading);
        layout->addWidget(note);
        layout->addWidget(close, 0, Qt::AlignCenter);
        panel->setMinimumSize(f.x(0.35), f.y(0.25));
        return panel;
    });
}

} // namespace vl
