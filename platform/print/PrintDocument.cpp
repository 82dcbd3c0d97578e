/*
 * Holds a document's pages and plays them to a PDF, a printer, a preview or an image. Pages are
 * either recorded as pictures through NewPage or drawn on demand by the function given to
 * SetPages; Play hides the difference from the outputs. Each output first ends the page being
 * recorded, since a picture is complete only once its painter has ended.
 */
#include "PrintDocument.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace qv::print {

PrintDocument::PrintDocument(const QPageLayout& layout) : m_layout(layout) { }

PrintDocument::~PrintDocument()
{
    // The painter draws into a picture in m_pages, so it must end before the members are
    // destroyed.
    EndPage();
}

QPageLayout PrintDocument::DefaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QRectF PrintDocument::PageRect() const
{
    QSizeF inches = m_layout.fullRect(QPageLayout::Inch).size();
    // The whole sheet without margins: Letter, 8.5 by 11 inches, gives 816 by 1056 units.
    return QRectF(0, 0, inches.width() * kUnitsPerInch, inches.height() * kUnitsPerInch);
}

// The returned painter is valid only until the page ends, which the next NewPage or any output
// causes.
QPainter& PrintDocument::NewPage()
{
    EndPage();
    m_pages.emplace_back();
    m_painter = std::make_unique<QPainter>(&m_pages.back());
    m_painter->setRenderHint(QPainter::Antialiasing);
    return *m_painter;
}

void PrintDocument::EndPage()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

int PrintDocument::PageCount() const
{
    return m_pagePainter ? m_nDrawnPages : static_cast<int>(m_pages.size());
}

// Recorded pages are dropped. The function is kept and called at each output, perhaps several
// times per page, so what it refers to must stay alive.
void PrintDocument::SetPages(int count, PagePainter painter)
{
    EndPage();
    m_pages.clear();
    m_nDrawnPages = count;
    m_pagePainter = std::move(painter);
}

void PrintDocument::Play(QPainter& painter, int index) const
{
    if (m_pagePainter) {
        // Page units are 1/96 inch, whatever the device's resolution.
        const QPaintDevice* device = painter.device();
        painter.save();
        // At 300 dpi the factor is 3.125, so 96 units cover one inch. The save and restore around
        // it stop one page's scale from building up on the next.
        painter.scale(device->logicalDpiX() / double(kUnitsPerInch),
                      device->logicalDpiY() / double(kUnitsPerInch));
        m_pagePainter(painter, index);
        painter.restore();
        return;
    }
    // A picture scales itself from its recording resolution (96 dpi) to the device's.
    painter.drawPicture(0, 0, m_pages[static_cast<size_t>(index)]);
}

bool PrintDocument::WritePdf(const QString& file)
{
    EndPage();
    {
        // Find out here whether the file can be written, rather than from Qt's warning.
        QFile probe(file);
        // Opening for writing creates the file or empties an existing one. The probe closes at the
        // end of the block, before the writer opens the same file.
        if (!probe.open(QIODevice::WriteOnly))
            return false;
    }
    QPdfWriter writer(file);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("Quorvane"));
    writer.setPageLayout(m_layout);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int i = 0; i < PageCount(); ++i) {
        // begin already started the first page, so a new one is asked for only before the later
        // ones.
        if (i > 0 && !writer.newPage())
            return false;
        Play(painter, i);
    }
    return painter.end();
}

bool PrintDocument::Print(QPrinter& printer)
{
    EndPage();
    printer.setFullPage(true); // page units start at the paper's corner
    printer.setPageLayout(m_layout);
    if (!m_title.isEmpty())
        printer.setDocName(m_title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = 0; i < PageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        Play(painter, i);
    }
    return painter.end();
}

QPrintPreviewDialog* PrintDocument::MakePreview(QWidget* parent)
{
    EndPage();
    auto* preview = new QPrintPreviewDialog(parent);
    preview->setObjectName(QStringLiteral("PrintPreview"));
    if (!m_title.isEmpty())
        preview->setWindowTitle(m_title);
    preview->printer()->setPageLayout(m_layout);
    // The dialog asks for the pages whenever it needs them, so this document must outlive it.
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [this](QPrinter* printer) { Print(*printer); });
    return preview;
}

QImage PrintDocument::RenderPage(int index, int dpi)
{
    EndPage();
    QRectF page = PageRect();
    QImage image(qRound(page.width() * dpi / kUnitsPerInch),
                 qRound(page.height() * dpi / kUnitsPerInch), QImage::Format_RGB32);
    // Play takes its scale from the image's resolution, which Qt derives from dots per metre, so
    // this must be set before painting. 96 dpi gives 3780.
    const int perMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    image.fill(Qt::white);
    // An index out of range gives a blank white page of the right size; Play itself does not check
    // it.
    if (index < 0 || index >= PageCount())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Play(painter, index);
    return image;
}

} // namespace qv::print
