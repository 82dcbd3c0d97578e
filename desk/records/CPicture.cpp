/*
 * Reads a picture file into one image in memory and paints it on an owner window within the area
 * of a frame widget, either scaled to fit or cropped at the scroll position with a marker. Paths
 * are translated between a stored form, in which a token stands for the PICS folder, and a full
 * path. Load resolves the path, decodes by extension and replaces the held image only on success,
 * then adjusts the scroll bars and requests a repaint. The paint methods draw what is held and
 * return 0 when there is nothing.
 */
#include "CPicture.h"

#include "DeskPaths.h"
#include "MessageBox.h"
#include "Paths.h"
#include "PcxReader.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace {

// Both tokens are understood when reading a path, but ToStoredPath writes only this long one and
// turns the short one into it.
const QString kPicturesToken = QStringLiteral("<Quorvane's Pictures Directory>");
const QString kShortToken = QStringLiteral("<2>");

// Qt stacks override cursors, so each set needs exactly one restore. The destructor does it on
// every return from Load, and forbidding copies prevents a second restore.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString DataFolder()
{
    return QString::fromLocal8Bit(g_szDataDir);
}

// The data directory's PICS folder in stored form, with its closing backslash.
QString PicturesFolder()
{
    return QString::fromLocal8Bit(FolderWithSeparator(g_szDataDir).c_str())
        + QStringLiteral("PICS\\");
}

void SetBar(QScrollBar* bar, int pictureSize, int frameStart, int frameEnd)
{
    const int frameSize = frameEnd - frameStart;
    if (pictureSize < frameSize) {
        // This range forces the bar's value to -1; PaintCrop takes a negative scroll position as
        // 0.
        bar->setRange(-1, -1);
        bar->hide();
    } else {
        // The extra 4 makes up for the 2-pixel inset on both sides. With a frame from 10 to 210
        // and a picture 500 wide the maximum is 10 + 500 - 210 + 4 = 304, and the 196 visible
        // pixels then end exactly at 500.
        bar->setRange(0, frameStart + pictureSize - frameEnd + 4);
        bar->show();
    }
}

} // namespace

CPicture::CPicture() = default;

QString CPicture::ErrorText(int nCode)
{
    // Numbers without a text of their own fall to the default: 8 gives "Error #8".
    switch (nCode) {
    case 0:
        return QStringLiteral("No error");
    case 1:
        return QStringLiteral("Error : out of memory");
    case 2:
        return QStringLiteral("Error on file open");
    case 3:
        return QStringLiteral("Error on file read");
    case 4:
        return QStringLiteral("Error on file write");
    case 5:
        return QStringLiteral("Bad user param");
    case 6:
        return QStringLiteral("Bad BMP file");
    case 7:
        return QStringLiteral("We don't do RLE BMP files");
    case 9:
        return QStringLiteral("Bad jpg file");
    case 10:
        return QStringLiteral("Device error");
    case 11:
        return QStringLiteral("GetDIBits error");
    case 12:
        return QStringLiteral("No GIF support..");
    case 13:
        return QStringLiteral("Resource Not Found");
    case 14:
        return QStringLiteral("Operation cancelled by callback");
    case 16:
        return QStringLiteral("Internal PNG creation error - possibly bad params");
    case 17:
        return QStringLiteral("Internal _ISource error");
    case 18:
        return QStringLiteral("Font creation error");
    case 20:
        return QStringLiteral("Bad TIF file");
    case kErrUnknownType:
        return QStringLiteral("This type of picture file cannot be read (use JPG, PNG, TGA, TIF, "
                              "BMP or PCX)");
    default:
        return QStringLiteral("Error #%1").arg(nCode);
    }
}

QString CPicture::FromStoredPath(const QString& strPath)
{
    QString rest;
    if (strPath.startsWith(kPicturesToken, Qt::CaseInsensitive))
        rest = strPath.mid(kPicturesToken.size());
    else if (strPath.startsWith(kShortToken, Qt::CaseInsensitive))
        rest = strPath.mid(kShortToken.size());
    else
        return strPath;
    // With the data folder C:\DATA, "<2>map.bmp" becomes C:\DATA\PICS\map.bmp. A path without a
    // token was returned unchanged above.
    return DataFolder() + QStringLiteral("\\PICS\\") + rest;
}

QString CPicture::ToStoredPath(const QString& strPath)
{
    if (strPath.isEmpty())
        return strPath;
    if (strPath.startsWith(kShortToken, Qt::CaseInsensitive))
        return kPicturesToken + strPath.mid(kShortToken.size());
    // Compared in the stored form, so a host path with slashes matches too.
    QString stored = strPath;
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString folder = QString(PicturesFolder()).replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The folder ends in a backslash, so a sibling such as PICS2 does not match.
    if (stored.startsWith(folder, Qt::CaseInsensitive))
        return kPicturesToken + stored.mid(folder.size());
    // A path outside the folder comes back as it was given, with its own slashes, not the
    // converted copy.
    return strPath;
}

QRect CPicture::FrameRect(QWidget* pOwner, QWidget* pFrame)
{
    // QWidget::mapTo requires pOwner to be an ancestor of pFrame.
    const QPoint topLeft = pFrame->mapTo(pOwner, QPoint(0, 0));
    return QRect(topLeft, pFrame->size());
}

QRect CPicture::InsetRect(QWidget* pOwner, QWidget* pFrame)
{
    return FrameRect(pOwner, pFrame).adjusted(2, 2, -2, -2);
}

QRect CPicture::ScaledTarget(const QRect& inset, int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    // The smaller ratio keeps the whole picture inside the inset; small pictures are enlarged. A
    // 400 x 400 picture in a 200 x 100 inset has scale 0.25, giving 100 x 100 and, after the 2
    // taken off below, 98 x 98 at the top left. Very narrow results can drop to zero or less,
    // which Paint checks before drawing.
    const double scale = std::min(double(inset.height()) / height, double(inset.width()) / width);
    const int targetWidth = static_cast<int>(width * scale);
    const int targetHeight = static_cast<int>(height * scale);
    return QRect(inset.topLeft(), QSize(targetWidth - 2, targetHeight - 2));
}

QImage CPicture::Read(const QString& realPath, const QString& extension)
{
    const QString ext = extension.toUpper();
    QFile file(realPath);
    // Opening comes before the extension test, so a missing file of an unknown type counts as an
    // open error.
    if (!file.open(QIODevice::ReadOnly)) {
        m_nLastError = kErrOpen;
        return {};
    }
    m_nLastError = kNoError;
    QByteArray format;
    // PNG and TGA have no code of their own and keep this general read error.
    int badFile = kErrRead;
    if (ext == QLatin1String(".JPG")) {
        format = "jpeg";
        badFile = kErrBadJpg;
    } else if (ext == QLatin1String(".PNG")) {
        format = "png";
    } else if (ext == QLatin1String(".TGA")) {
        format = "tga";
    } else if (ext == QLatin1String(".TIF")) {
        format = "tiff";
        badFile = kErrBadTif;
    } else if (ext == QLatin1String(".BMP")) {
        format = "bmp";
        badFile = kErrBadBmp;
    } else if (ext == QLatin1String(".PCX")) {
        QImage image = ReadPcx(file.readAll());
        if (image.isNull())
            m_nLastError = kErrRead;
        return image;
    } else {
        m_nLastError = kErrUnknownType;
        return {};
    }
    QImageReader reader(&file, format);
    // The extension alone decides: a PNG named .JPG is not a JPEG.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull()) {
        m_nLastError = badFile;
        return {};
    }
    // One pixel format for whatever Qt decoded; any alpha channel is dropped. PCX images returned
    // earlier keep the format of their reader.
    return image.convertToFormat(QImage::Format_RGB888);
}

void CPicture::Load(QWidget* pOwner, const QString& strPath, QWidget* pFrame, QScrollBar* pHorz,
                    QScrollBar* pVert, int bReportOpenError)
{
    WaitCursor wait;
    if (strPath.isEmpty())
        return;
    // The last four characters must include the dot: a name ending in .JPEG yields "JPEG" and is
    // rejected as an unknown type.
    const QString extension = strPath.right(4);
    const std::string host = qv::os::HostPath(FromStoredPath(strPath).toLocal8Bit().toStdString());
    const auto found = qv::os::FindExisting(host);
    // When nothing is found the unresolved path is still passed on, so Read fails to open it and
    // sets the usual error code.
    const QString realPath
        = found ? QString::fromStdString(found->string()) : QString::fromStdString(host);
    QImage image = Read(realPath, extension);
    // Tested before the null check because an open failure also returns a null image, and only
    // this error may be kept silent by the caller.
    if (m_nLastError == kErrOpen) {
        if (bReportOpenError)
            MessageBox(pOwner, ErrorText(m_nLastError));
        return;
    }
    if (image.isNull()) {
        MessageBox(pOwner, ErrorText(m_nLastError));
        return;
    }
    // The held picture is replaced only here, so after a failed load the previous one remains.
    m_Pixels = std::move(image);
    if (pOwner && pFrame && pHorz && pVert)
        UpdateScrollBars(pOwner, pFrame, pHorz, pVert);
    if (pFrame)
        InvalidateFrame(pFrame);
}

void CPicture::UpdateScrollBars(QWidget* pOwner, QWidget* pFrame, QScrollBar* pHorz,
                                QScrollBar* pVert)
{
    if (!pHorz || !pVert)
        return;
    const QRect frame = FrameRect(pOwner, pFrame);
    SetBar(pHorz, Width(), frame.left(), frame.left() + frame.width());
    SetBar(pVert, Height(), frame.top(), frame.top() + frame.height());
}

void CPicture::InvalidateFrame(QWidget* pFrame)
{
    // The owner is updated rather than the frame, because the picture is painted on the owner's
    // surface. QWidget::update only schedules the painting.
    if (QWidget* owner = pFrame->parentWidget())
        owner->update(FrameRect(owner, pFrame));
}

void CPicture::Free()
{
    m_Pixels = QImage();
}

int CPicture::Paint(QWidget* pOwner, QPainter* pDC, QWidget* pFrame)
{
    if (!IsLoaded())
        return 0;
    const QRect inset = InsetRect(pOwner, pFrame);
    // The whole inset is filled first, since a picture of other proportions leaves part of it
    // uncovered.
    pDC->fillRect(inset, pOwner->palette().color(QPalette::Button));
    const QRect target = ScaledTarget(inset, Width(), Height());
    if (target.width() > 0 && target.height() > 0)
        pDC->drawImage(
            target.topLeft(),
            m_Pixels.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return 1;
}

int CPicture::PaintCrop(QWidget* pOwner, QPainter* pDC, QWidget* pFrame)
{
    if (!IsLoaded())
        return 0;
    const QRect rect = InsetRect(pOwner, pFrame);
    pDC->fillRect(rect, pOwner->palette().color(QPalette::Button));
    const int scrollX = std::max(m_nScrollX, 0);
    const int scrollY = std::max(m_nScrollY, 0);
    const int sourceX = Width() < rect.width() ? 0 : scrollX;
    const int sourceY = Height() < rect.height() ? 0 : scrollY;
    const int partWidth = Width() < rect.width() ? Width() : rect.width();
    const int partHeight = Height() < rect.height() ? Height() : rect.height();
    pDC->drawImage(rect.topLeft(), m_Pixels, QRect(sourceX, sourceY, partWidth, partHeight));

    // A negative coordinate means no marker; 0, 0 is a real position.
    if (m_nMarkerX < 0 || m_nMarkerY < 0)
        return 1;
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    // The marker is held in picture pixels. At 350 with scroll 304 and an inset starting at 12 it
    // is drawn at 350 + 12 - 304 = 58.
    const int px = m_nMarkerX + left - scrollX;
    const int py = m_nMarkerY + top - scrollY;
    if (px < left || px > right || py < top || py > bottom)
        return 1;
    // The arms reach 20 pixels each way but stop at the inset's edge, as the painter is given no
    // clip here. With left 12 and px 20 the horizontal line runs from 12 to 40.
    const int x1 = std::max(left, px - 20), x2 = std::min(px + 20, right);
    const int y1 = std::max(top, py - 20), y2 = std::min(py + 20, bottom);
    pDC->save();
    pDC->setPen(QPen(QColor(255, 0, 0), 2));
    pDC->drawLine(x1, py, x2, py);
    pDC->drawLine(px, y1, px, y2);
    pDC->setPen(QPen(QColor(255, 200, 0), 2));
    pDC->drawLine(x1, py - 2, x2, py - 2);
    pDC->drawLine(x1, py + 2, x2, py + 2);
    pDC->drawLine(px - 2, y1, px - 2, y2);
    pDC->drawLine(px + 2, y1, px + 2, y2);
    pDC->restore();
    return 1;
}
