// Ticket printing: the file written, read back; the request to the dialog;
// failures and the notice; the page painted onto a real printer.
#include "Fakes.h"
#include "PdfReader.h"
#include "PrintedPage.h"
#include "platform/Notices.h"
#include "platform/QtPrintService.h"
#include "printing/PrintPdf.h"
#include "ui/NoticeBanner.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace vltest;

namespace {

vl::pdf::Element sampleTicket() {
    using namespace vl::pdf;
    return column(
        {text(QStringLiteral("Date : 03-15-2026"), 14, true), text(QStringLiteral("ID : 123456")),
         row({box(60, 30, text(QStringLiteral("07 10"))), box(60, 30, text(QStringLiteral("45 5")))}, 4),
         assetImage(QStringLiteral("assets/Taash/01.png"), 40, 60), text(QStringLiteral("Total : 2"))},
        6);
}

QDateTime at(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

struct PrintFixture {
    PrintFixture() {
        clock.set(at("2026-03-15T14:05:09.007"));
        dir.setAutoRemove(true);
        QDir().mkpath(dirWithSpace());
        printer.tempDir = dirWithSpace();
    }
    QString dirWithSpace() const { return dir.path() + QStringLiteral("/tickets here"); }
    QString ticket(const QString& name) const { return dirWithSpace() + QLatin1Char('/') + ticketName(name); }
    QString print(vl::pdf::Element content = sampleTicket()) {
        return QCoro::waitFor(vl::printPdf(printer, notices, clock, std::move(content)));
    }
    QTemporaryDir dir;
    FakePrinter printer;
    vl::Notices notices;
    NoticeLog log{notices};
    vl::FixedClock clock;
    ConsoleCapture console;
};

} // namespace

class TestPrintPdf : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data() {
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("micro");
        QTest::addColumn<bool>("colons");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "2026-03-15T14:05:09.007" << 0 << true
                               << "/t/VL2026-03-15 14:05:09.007.pdf";
        QTest::newRow("micro") << "2026-03-15T14:05:09.007" << 42 << true
                               << "/t/VL2026-03-15 14:05:09.007042.pdf";
        QTest::newRow("midnight") << "2026-01-02T00:00:00.000" << 0 << true
                                  << "/t/VL2026-01-02 00:00:00.000.pdf";
        QTest::newRow("no colons") << "2026-03-15T23:59:58.999" << 5 << false
                                   << "/t/VL2026-03-15 23-59-58.999005.pdf";
    }
    void fileNames() {
        QFETCH(QString, time);
        QFETCH(int, micro);
        QFETCH(bool, colons);
        QFETCH(QString, name);
        QCOMPARE(vl::ticketFilePath(QStringLiteral("/t"), at(time.toLatin1()), micro, colons), name);
    }

    void writesOneA4PageAndHandsItToTheDialog() {
        PrintFixture f;
        const QString path = f.print();
        QCOMPARE(path, f.ticket(QStringLiteral("VL2026-03-15 14:05:09.007.pdf")));
        QVERIFY(QFileInfo::exists(path));

        VL_SKIP_WITHOUT_PDF_READER();
        PdfReader pdf(path);
        QVERIFY(pdf.ok);
        QCOMPARE(pdf.pages, 1);
        QVERIFY2(qAbs(pdf.pageSize.width() - 595.2756) < 1 && qAbs(pdf.pageSize.height() - 841.8898) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(pdf.pageSize.width()).arg(pdf.pageSize.height())));
        for (const char* line : {"Date : 03-15-2026", "ID : 123456", "07 10", "45 5", "Total : 2"})
            QVERIFY2(pdf.text.contains(QLatin1String(line)), line);

        QCOMPARE(f.printer.requests.size(), 1);
        const auto& r = f.printer.requests.first();
        QCOMPARE(r.jobName, path);
        QVERIFY(r.usePrinterSettings);
        QVERIFY(r.dynamicLayout);
        QCOMPARE(r.pageFormat.pageSize().id(), QPageSize::A4);
        QCOMPARE(r.pageFormat.orientation(), QPageLayout::Portrait);
        const QMarginsF m = r.pageFormat.margins(QPageLayout::Point);
        for (double side : {m.left(), m.top(), m.right(), m.bottom()})
            QVERIFY(qAbs(side - 56.6929) < 0.01);
        // The printer gets the same page, painted anew.
        const PdfReader printed(r.document());
        QCOMPARE(printed.pages, 1);
        QCOMPARE(printed.pageSize.toSize(), pdf.pageSize.toSize());
        QCOMPARE(printed.text, pdf.text);
        QCOMPARE(f.log.count(), 0);
    }

    void contentLargerThanThePageIsScaledOntoOnePage() {
        using namespace vl::pdf;
        std::vector<Element> cells;
        for (int i = 0; i < 120; ++i)
            cells.push_back(box(90, 40, text(QString::number(i))));
        PrintFixture f;
        const QString path = f.print(box(1920, 1080, flow(std::move(cells), 1900, 4), 2, false, 8));
        VL_SKIP_WITHOUT_PDF_READER();
        PdfReader pdf(path);
        QCOMPARE(pdf.pages, 1);
        // Ink reaches the right margin's edge and never passes it.
        const QImage page = pdf.render(QSize(595, 842));
        auto inkIn = [&page](int x0, int x1, int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (qGray(page.pixel(x, y)) < 128) return true;
            return false;
        };
        QVERIFY(inkIn(530, 539, 57, 784));
        QVERIFY(!inkIn(541, 595, 0, 842));
        QVERIFY(!inkIn(0, 595, 0, 55));
    }

    void cancelledDialogLeavesTheFileAndSaysNothing() {
        PrintFixture f;
        f.printer.outcome = FakePrinter::Cancelled;
        const QString path = f.print();
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(f.printer.requests.size(), 1);
        QCOMPARE(f.log.count(), 0);
        QVERIFY(f.console.lines.isEmpty());
    }

    void twoPrintsInOneMillisecondKeepBothTickets() {
        PrintFixture f;
        const QString first = f.print();
        const QString second = f.print();
        QCOMPARE(second, f.ticket(QStringLiteral("VL2026-03-15 14:05:09.007001.pdf")));
        QVERIFY(QFileInfo::exists(first));
        QVERIFY(QFileInfo::exists(second));
    }

    void failuresShowTheErrorNotice_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("temp folder cannot be written") << 0 << "Cannot write";
        QTest::newRow("no temp folder") << 1 << "No temporary directory";
        QTest::newRow("dialog fails") << 2 << "The printer stopped";
    }
    void failuresShowTheErrorNotice() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        PrintFixture f;
        if (kind == 0) {
            // A folder inside a plain file cannot be written, whoever runs the test.
            QFile plain(f.dir.filePath(QStringLiteral("plain")));
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.close();
            f.printer.tempDir = plain.fileName() + QStringLiteral("/tmp");
        } else if (kind == 1) {
            f.printer.tempDir = QStringLiteral("");
        } else {
            f.printer.outcome = FakePrinter::Fails;
        }
        const QString path = f.print();
        QCOMPARE(f.log.count(), 1);
        QCOMPARE(f.log.title(), QStringLiteral("Error"));
        QVERIFY2(f.log.message().contains(text), qPrintable(f.log.message()));
        QCOMPARE(f.console.lines.size(), 1);
        QCOMPARE(f.console.lines.first(), f.log.message());
        QCOMPARE(f.printer.requests.size(), kind == 2 ? 1 : 0);
        QCOMPARE(QFileInfo::exists(path) && !path.isEmpty(), kind == 2); // a written ticket stays
    }

    void noticeFloatsForThreeSeconds() {
        QWidget window;
        window.resize(1280, 720);
        vl::Notices notices;
        vl::FixedClock clock;
        vl::NoticeBanner banner(notices, clock, &window);
        window.show();
        notices.show(QStringLiteral("Error"), QStringLiteral("Disk full"));
        QVERIFY(banner.isVisible());
        QCOMPARE(banner.title(), QStringLiteral("Error"));
        QVERIFY(banner.y() < 60);
        clock.advance(2999);
        QVERIFY(banner.isVisible());
        clock.advance(1);
        QVERIFY(!banner.isVisible());
    }

    // Other paper chosen in the dialog takes the page scaled to fit it; a
    // printer that cannot be opened fails the print.
    void realPrinterOnOtherPaper() {
        PrintFixture f;
        f.print();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        QPageLayout letter = f.printer.requests.first().pageFormat;
        letter.setPageSize(QPageSize(QPageSize::Letter));
        QVERIFY(printOnPdfPrinter(f.printer.requests.first(), path, 300, &letter));
        VL_SKIP_WITHOUT_PDF_READER();
        PdfReader printed(path);
        QCOMPARE(printed.pages, 1);
        QVERIFY(qAbs(printed.pageSize.width() - 612) < 1); // the printer's paper stands
        QCOMPARE(printed.text, PdfReader(f.printer.requests.first().jobName).text);

        QVERIFY(
            !printOnPdfPrinter(f.printer.requests.first(), dir.filePath(QStringLiteral("none/printed.pdf"))));
    }

    void realDialogCancelledPrintsNothing() {
        QWidget window;
        window.show();
        vl::QtPrintService service(&window);
        vl::PrintRequest r;
        r.jobName = QStringLiteral("job");
        r.pageFormat = vl::pdf::a4Layout();
        int asked = 0;
        r.paint = [&asked](QPainter&) { ++asked; };
        auto task = service.print(std::move(r));
        QPrintDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<QPrintDialog*>()) != nullptr);
        dialog->reject();
        QCOMPARE(QCoro::waitFor(std::move(task)), false);
        QCOMPARE(asked, 0);
    }
};

QTEST_MAIN(TestPrintPdf)
#include "tst_printpdf.moc"
