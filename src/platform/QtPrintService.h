#pragma once

#include "PrintService.h"

#include <QPointer>
#include <QWidget>

class QPrinter;

namespace vl {

// The system print dialog over the main window. The chosen printer gets the
// pages of the saved ticket file, rendered by Qt PDF.
class QtPrintService : public PrintService {
public:
    explicit QtPrintService(QWidget* window = nullptr)
        : m_window(window) {}
    void setWindow(QWidget* window) { m_window = window; }

    QCoro::Task<bool> print(PrintRequest request) override;
    QCoro::Task<QString> chooseSaveFile(QString suggestedName) override;

    // Draws every page of a PDF document onto the printer's paper.
    static void render(const QByteArray& pdfBytes, QPrinter& printer);

private:
    QPointer<QWidget> m_window;
};

} // namespace vl
