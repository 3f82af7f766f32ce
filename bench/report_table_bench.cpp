// Report table figures: the time to fill a table with a day of 5,000
// tickets and to repaint it (top, middle, bottom), beside the same for 20
// rows in the same run (median of N runs, offscreen).
//
//   velvet-lantern-report-table-bench [runs]
#include "ui/PaintedTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::vector<QStringList> rows(int n) {
    std::vector<QStringList> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back({QString(), QString::number(100000 + i), QString::number(i % 100),
                       QString::number(10 + i % 7), QString::number(i % 9 ? 0 : 900)});
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Microseconds to fill, and to repaint at three scroll positions.
std::pair<double, double> measure(int n, int runs) {
    std::vector<double> fill, paint;
    for (int r = 0; r < runs; ++r) {
        vl::PaintedTable table;
        table.resize(1000, 560);
        table.setColumns({{QStringLiteral("Profit / Loss")},
                          {QStringLiteral("Token Id")},
                          {QStringLiteral("Number")},
                          {QStringLiteral("Bet Amount")},
                          {QStringLiteral("Winning Amount")}},
                         true);
        table.show();
        std::vector<QStringList> data = rows(n);
        QElapsedTimer t;
        t.start();
        table.setRows(std::move(data));
        fill.push_back(double(t.nsecsElapsed()) / 1000);
        t.restart();
        QScrollBar* bar = table.verticalScrollBar();
        for (int v : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(v);
            table.viewport()->grab(); // renders every visible row
        }
        paint.push_back(double(t.nsecsElapsed()) / 1000 / 3);
    }
    return {median(fill), median(paint)};
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = std::max(1, argc > 1 ? atoi(argv[1]) : 5);
    const auto [floorFill, floorPaint] = measure(20, runs);
    const auto [fill, paint] = measure(5000, runs);
    std::printf("report table, median of %d runs (microseconds)\n", runs);
    std::printf("  fill     5000 rows: %10.0f   floor (20 rows): %10.0f\n", fill, floorFill);
    std::printf("  repaint  5000 rows: %10.0f   floor (20 rows): %10.0f\n", paint, floorPaint);
    return 0;
}
