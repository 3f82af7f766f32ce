#include "AppRoutes.h"

#include "Navigation.h"
#include "Navigator.h"
#include "derir_patta/DorevOduvi.h"
#include "menu/Menu.h"
#include "session/Login.h"
#include "ui/Fractions.h"
#include "ui/ImageButton.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vl {
namespace {

// Stands in for a game screen that this build does not have yet.
class GamePlaceholder : public QWidget {
public:
    GamePlaceholder(const QString& title, AppContext& ctx, QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("GamePlaceholder"));
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(title, this);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: #fbeccb; font: bold 32px 'DejaVu Sans';"));
        auto* back = new QPushButton(QStringLiteral("Back to menu"), this);
        back->setCursor(Qt::PointingHandCursor);
        connect(back, &QPushButton::clicked, this, [&ctx] { ctx.navigation.back(); });
        layout->addStretch();
        auto* note = new QLabel(QStringLiteral("This game is not available on this terminal yet."), this);
        note->setAlignment(Qt::AlignCenter);
        note->setStyleSheet(QStringLiteral("color: #e2b254; font: 16px 'DejaVu Sans'; margin-bottom: 18px;"));
        layout->addWidget(label);
        layout->addWidget(note);
        layout->addWidget(back, 0, Qt::AlignCenter);
        layout->addStretch();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x4a, 0x10, 0x30));
        g.setColorAt(1, QColor(0x1a, 0x04, 0x10));
        p.fillRect(rect(), g);
    }
};

} // namespace

QStringList AppRoutes::names() {
    return {routes::login, routes::menu, routes::duzirOviri, routes::vavaz100};
}

QWidget* AppRoutes::build(const QString& route, AppContext& ctx, Navigator& nav, QWidget* parent) {
    if (route == routes::login) {
        auto* login = new Login(ctx, parent);
        QObject::connect(login, &Login::closeRequested, qApp, [] { QCoreApplication::exit(0); });
        return login;
    }
    if (route == routes::menu) return new Menu(ctx, nav, parent);
    if (route == routes::duzirOviri) return new DorevOduvi(ctx, parent);
    if (route == routes::vavaz100) return new GamePlaceholder(QStringLiteral("Zozuv 100"), ctx, parent);
    qFatal("unknown route");
}

} // namespace vl
