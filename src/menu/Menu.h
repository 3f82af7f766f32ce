#pragma once

#include "app/AppContext.h"

#include <QWidget>

class QLabel;

namespace vl {

class ImageButton;
class LoginController;
class MenuController;
class Navigator;

// The "/menu" screen: the agent's account and balance, the games, the report
// hub, the transfer lists and logout, over the menu picture.
class Menu : public QWidget {
    Q_OBJECT
public:
    Menu(AppContext& ctx, Navigator& nav, QWidget* parent = nullptr);

    QString accountText() const;
    QString balanceText() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void layoutParts();
    void openReportHub(int page);
    void openPointsTransfer();

    AppContext& m_ctx;
    Navigator& m_nav;
    LoginController* m_session;
    MenuController* m_menu;
    QLabel* m_account;
    QLabel* m_balance;
    ImageButton* m_duzirOviri;
    ImageButton* m_zozuv100;
    ImageButton* m_tokenId;
    ImageButton* m_report;
    ImageButton* m_winner;
    ImageButton* m_logout;
};

} // namespace vl
