// A printed document: pages drawn with QPainter are kept, then go to a PDF file, a printer or
// the preview window. Page coordinates are 1/96 inch from the paper's top-left corner, so
// fonts given in points print at their size on every device.
#pragma once

#include <QPageLayout>
#include <QPicture>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace qv::print {

class PrintDocument
{
public:
    static constexpr int kUnitsPerInch = 96;

    // Letter, portrait, no margins unless told otherwise.
    explicit PrintDocument(const QPageLayout& layout = DefaultLayout());
    ~PrintDocument();
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    static QPageLayout DefaultLayout();

    // Ends the page being drawn, if any, and starts the next; the painter stays valid until
    // the next NewPage, EndPage or output.
    QPainter& NewPage();
    void EndPage();
    int PageCount() const;

    // Draws a page in page units on request; the document then keeps no recordings of its
    // own, which for long documents saves recording every page before it is output. Fonts
    // are sized in page units (pixels) here: the painter's device gives points its own size.
    using PagePainter = std::function<void(QPainter& painter, int index)>;
    void SetPages(int count, PagePainter painter);

    const QPageLayout& Layout() const { return m_layout; }
    // The paper in page units.
    QRectF PageRect() const;
    void SetTitle(const QString& title) { m_title = title; }

    // Each output ends the page being drawn first. False when the target cannot be written.
    bool WritePdf(const QString& file);
    bool Print(QPrinter& printer);
    // The preview window over the pages (printing from it prints them); the caller shows or
    // runs it. It is a child of `parent`.
    QPrintPreviewDialog* MakePreview(QWidget* parent);
    // One page as a picture at `dpi`, white behind the drawing.
    QImage RenderPage(int index, int dpi);

private:
    void Play(QPainter& painter, int index) const;

    QPageLayout m_layout;
    QString m_title;
    std::vector<QPicture> m_pages;
    std::unique_ptr<QPainter> m_painter;
    int m_nDrawnPages = 0;
    PagePainter m_pagePainter;
};

} // namespace qv::print
