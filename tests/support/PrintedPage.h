#pragma once

#include "Fakes.h"
#include "platform/QtPrintService.h"
#include "printing/PrintPdf.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace vltest {

// A ticket file's name as this platform writes it: where file names take no
// colons (Windows) they are dashes.
inline QString ticketName(QString name) {
    if (!vl::ticketNamesKeepColons()) name.replace(QLatin1Char(':'), QLatin1Char('-'));
    return name;
}

// A recorded print request printed by a real printer: a QPrinter with PDF
// output at dotsPerInch on the request's paper (or other paper), written to
// path, the way the print dialog's printer gets it.
inline bool printOnPdfPrinter(const FakePrinter::Request& r, const QString& path, int dotsPerInch = 203,
                              const QPageLayout* paper = nullptr) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(dotsPerInch);
    printer.setPageLayout(paper ? *paper : r.pageFormat);
    vl::PrintRequest request;
    request.jobName = r.jobName;
    request.pageFormat = r.pageFormat;
    request.paint = r.paint;
    try {
        vl::QtPrintService::paint(request, printer);
    } catch (const vl::PrintError&) {
        return false;
    }
    return true;
}

// Poppler's and zbar's command-line tools, to read pages back independently
// of Qt.
struct PageTools {
    static bool available() {
        for (const char* tool : {"pdftoppm", "pdftotext", "zbarimg"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
        return true;
    }
    // Output of a tool, or empty when it failed.
    static QByteArray run(const QString& tool, const QStringList& args) {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return {};
        return p.readAllStandardOutput();
    }
    // The first page in grey at dotsPerInch, or the part of it in crop (in
    // pixels at that resolution), as a PNG file beside the PDF.
    static QString renderPng(const QString& pdf, int dotsPerInch, QRect crop = {}) {
        const QString base = pdf + QStringLiteral("-%1").arg(dotsPerInch);
        QStringList args{QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-gray"),
                         QStringLiteral("-png"), QStringLiteral("-singlefile")};
        if (!crop.isEmpty())
            args << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
                 << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
                 << QStringLiteral("-H") << QString::number(crop.height());
        run(QStringLiteral("pdftoppm"), args << pdf << base);
        return base + QStringLiteral(".png");
    }
    static QImage render(const QString& pdf, int dotsPerInch, QRect crop = {}) {
        return QImage(renderPng(pdf, dotsPerInch, crop)).convertToFormat(QImage::Format_Grayscale8);
    }
    static QString text(const QString& pdf) {
        return QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    }
    // What zbarimg reads as Code 128 in a picture.
    static QString zbarCode128(const QString& png) {
        return QString::fromUtf8(run(QStringLiteral("zbarimg"),
                                     {QStringLiteral("--raw"), QStringLiteral("-q"),
                                      QStringLiteral("-Sdisable"), QStringLiteral("-Scode128.enable"), png}))
            .trimmed();
    }
};

} // namespace vltest
