#pragma once

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>
#include <QTest>

#if VL_HAVE_QT_PDF
#include <QPdfDocument>
#include <QPdfSelection>
// A test reads its printed pages back here.
#define VL_SKIP_WITHOUT_PDF_READER() static_cast<void>(0)
#define VL_READS_PDF 1
#else
#define VL_READS_PDF 0
// Qt PDF builds only with Microsoft's compiler: a mingw build reads no PDF
// back, and a test that would says so where it would, or checks a page's
// text only where VL_READS_PDF.
#define VL_SKIP_WITHOUT_PDF_READER() QSKIP("reading a PDF back needs Qt PDF, which this build has not")
#endif

namespace vltest {

#if VL_HAVE_QT_PDF

// A PDF file read back: its pages, the size of the first and its text.
struct PdfReader {
    explicit PdfReader(const QString& path) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) load(f.readAll());
    }
    explicit PdfReader(const QByteArray& bytes) { load(bytes); }

    bool ok = false;
    int pages = 0;
    QSizeF pageSize; // points
    QString text;    // all pages

    // The first page on a white ground.
    QImage render(QSize size) {
        QImage page(size, QImage::Format_ARGB32);
        page.fill(Qt::white);
        QPainter(&page).drawImage(0, 0, m_doc.render(0, size));
        return page;
    }

private:
    void load(QByteArray bytes) {
        m_bytes = std::move(bytes);
        m_buffer.setBuffer(&m_bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_doc.load(&m_buffer);
        ok = m_doc.status() == QPdfDocument::Status::Ready;
        pages = m_doc.pageCount();
        if (pages > 0) pageSize = m_doc.pagePointSize(0);
        for (int i = 0; i < pages; ++i)
            text += m_doc.getAllText(i).text() + QLatin1Char('\n');
    }
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_doc;
};
#else
struct PdfReader {
    explicit PdfReader(const QString&) {}
    explicit PdfReader(const QByteArray&) {}
    bool ok = false;
    int pages = 0;
    QSizeF pageSize;
    QString text;
    QImage render(QSize) { return {}; }
};
#endif

} // namespace vltest
