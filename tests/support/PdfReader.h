#pragma once

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSizeF>
#include <QString>

namespace vltest {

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

} // namespace vltest
