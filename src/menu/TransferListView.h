#pragma once

#include "MenuController.h"
#include "TransferListController.h"
#include "app/ControllerRegistry.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QSet>
#include <array>
#include <memory>
#include <vector>

namespace vl {

// A white box listing transfer records, one painted row each: the other
// agent's account, the amount and the type. Only the rows in sight are
// turned into text and painted, so a list of any length costs one light
// pass when it arrives; a click toggles the row's selection.
class TransferListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // counterpartKey: "transferedFrom" for incoming rows, "transferedTo"
    // for outgoing ones.
    TransferListView(TransferListController* controller, const char* counterpartKey, QWidget* parent);

    // Text size follows the window width.
    void setWindowWidth(int windowWidth);

    TransferListController* controller() const { return m_controller; }
    int rowCount() const { return int(m_controller->transferList.get().size()); }
    QStringList rowValues(int row) const;
    bool isRowSelected(int row) const;
    // The row's box in viewport coordinates, scrolling applied.
    QRect rowRect(int row) const;
    int rowHeight() const { return m_rowHeight; }

    static const QColor selectedColor;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

    // Registers the menu's controller and the list's own, unless registered.
    template <typename T> static T* registerFor(AppContext& ctx) {
        ctx.registry.put(std::make_unique<MenuController>(ctx));
        return ctx.registry.put(std::make_unique<T>(ctx));
    }

private:
    std::array<QString, 3> values(int row) const;
    QString id(int row) const;
    void rebuildRows();
    void rebuildSelection();
    void measure();
    int rowWidth() const;
    std::array<QRect, 3> cells(const QRect& row) const;

    TransferListController* m_controller;
    const char* m_counterpartKey;
    // Per column, the longest values seen when the list arrived: only they
    // are measured.
    std::array<std::vector<QString>, 3> m_longest;
    QSet<QString> m_selected;
    QFont m_font;
    int m_rowHeight = 20;
    std::array<int, 3> m_widest{}; // widest value of each column
};

} // namespace vl
