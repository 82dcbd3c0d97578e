// One picture of a record held as RGB pixels and drawn into the rectangle of a frame control:
// scaled to fit (photographs) or unscaled from a scroll position with a marked point (maps).
// The reader is chosen by the file's extension only; a file's content never picks it.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QScrollBar;
class QWidget;

class CPicture
{
public:
    // Codes of the last error of a load; the texts are ErrorText's.
    enum {
        kNoError = 0,
        kErrOpen = 2,
        kErrRead = 3,
        kErrBadBmp = 6,
        kErrBadJpg = 9,
        kErrBadTif = 20,
        kErrUnknownType = 21,
    };

    CPicture();

    // Reads the picture at a real or stored path. Both bars set their ranges when given. A file
    // that cannot be opened is reported only with bReportOpenError; one that opens but yields
    // nothing always is, and the object keeps what it held.
    void Load(QWidget* pOwner, const QString& strPath, QWidget* pFrame, QScrollBar* pHorz,
              QScrollBar* pVert, int bReportOpenError);
    // Scaled to fit into the frame; 0 when nothing is loaded.
    int Paint(QWidget* pOwner, QPainter* pDC, QWidget* pFrame);
    // Unscaled from the scroll position, with the marker's cross.
    int PaintCrop(QWidget* pOwner, QPainter* pDC, QWidget* pFrame);
    void UpdateScrollBars(QWidget* pOwner, QWidget* pFrame, QScrollBar* pHorz, QScrollBar* pVert);
    void InvalidateFrame(QWidget* pFrame);
    void Free();

    static QString ErrorText(int nCode);
    // The shown form (the pictures-folder token in front) and the real path of a stored path.
    static QString ToStoredPath(const QString& strPath);
    static QString FromStoredPath(const QString& strPath);

    // The frame's rectangle in the owner's client coordinates, and that rectangle shrunk by 2
    // pixels on every side, where pictures are drawn.
    static QRect FrameRect(QWidget* pOwner, QWidget* pFrame);
    static QRect InsetRect(QWidget* pOwner, QWidget* pFrame);
    // Where a scaled picture of this size lands in an inset rectangle.
    static QRect ScaledTarget(const QRect& inset, int width, int height);

    int IsLoaded() const { return m_Pixels.isNull() ? 0 : 1; }
    int Width() const { return m_Pixels.width(); }
    int Height() const { return m_Pixels.height(); }
    const QImage& Pixels() const { return m_Pixels; }
    int LastError() const { return m_nLastError; }

    int m_nMarkerX = -1;
    int m_nMarkerY = -1;
    int m_nScrollX = -1;
    int m_nScrollY = -1;

private:
    QImage Read(const QString& realPath, const QString& extension);

    QImage m_Pixels; // null while nothing is loaded
    int m_nLastError = kNoError;
};
