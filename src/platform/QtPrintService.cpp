#include "QtPrintService.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <memory>

namespace vl {

QCoro::Task<bool> QtPrintService::print(PrintRequest request) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(request.jobName);
    printer->setPageLayout(request.pageFormat);
    printer->setFullPage(true);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), m_window);
    dialog->setWindowTitle(QStringLiteral("Print"));
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->open();
    const auto result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) dialog->deleteLater();
    if (!dialog || result != QDialog::Accepted) co_return false;
    // The printer's settings stand; the document is the same bytes whatever
    // paper was chosen.
    render(request.document(printer->pageLayout()), *printer);
    co_return true;
}

QCoro::Task<QString> QtPrintService::chooseSaveFile(QString suggestedName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    QPointer<QFileDialog> dialog =
        new QFileDialog(m_window, QStringLiteral("Export"), folder, QStringLiteral("CSV files (*.csv)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->selectFile(suggestedName);
    dialog->open();
    const auto result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog) co_return QString();
    dialog->deleteLater();
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return QString();
    co_return dialog->selectedFiles().constFirst();
}

void QtPrintService::render(const QByteArray& pdfBytes, QPrinter& printer) {
    QByteArray bytes = pdfBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        throw PrintError(QStringLiteral("The ticket file cannot be read as a PDF document"));

    QPainter p;
    if (!p.begin(&printer)) throw PrintError(QStringLiteral("The printer cannot be opened"));
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0) printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        const QRectF target = printer.paperRect(QPrinter::DevicePixel);
        const double scale = std::min(target.width() / points.width(), target.height() / points.height());
        // 300 dots to the inch at most: enough for text, and a page stays a
        // few tens of megabytes while it is drawn.
        const double dpiScale = std::min(scale, 300.0 / 72.0);
        const QImage image = document.render(page, (points * dpiScale).toSize());
        const QSizeF drawn = points * scale;
        p.drawImage(QRectF(target.topLeft(), drawn), image);
    }
    p.end();
}

} // namespace vl
