/*
 * Puts attachments into the supervisor's dialogs and draws the buttons that go with them. A button
 * keeps one image, set either from a colour-keyed bitmap or from an icon, and its caption drawing
 * places that image before handing the remaining area to the base button. The options dialog swaps
 * its plain OK and Cancel for such buttons when constructed, and gives them theme and pictures
 * when initialised. Attaching asks that dialog for a file, writes the shortened path into the
 * edit, and then sets the Launch icon from the full path.
 */
#include "SupervisorAttachments.h"

#include "CAttachIcon.h"
#include "Cp1252.h"
#include "Paths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBitmap>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyle>

namespace qv::overseer {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

constexpr int kImageMargin = 3;

} // namespace

// ---- themed image buttons

int CThemedImageButton::SetBitmaps(const QImage& bitmap, QRgb transparent)
{
    // Both are cleared first, so a failing call leaves the button with no image rather than the
    // previous one.
    m_image = QPixmap();
    m_icon = QIcon();
    if (bitmap.isNull()) {
        update();
        return BTNST_INVALIDBITMAP;
    }
    QPixmap image = QPixmap::fromImage(bitmap);
    // MaskInColor makes the pixels equal to the given colour transparent; the match is exact, so
    // near shades stay visible.
    const QBitmap mask = image.createMaskFromColor(QColor::fromRgb(transparent), Qt::MaskInColor);
    if (mask.isNull()) {
        update();
        return BTNST_INVALIDMASK;
    }
    image.setMask(mask);
    m_image = image;
    update();
    return BTNST_OK;
}

int CThemedImageButton::SetIcon(const QIcon& icon)
{
    m_image = QPixmap();
    m_icon = QIcon();
    if (icon.isNull()) {
        update();
        return BTNST_INVALIDBITMAP;
    }
    m_icon = icon;
    // The pixmap gives DrawCaption the size for its layout, while the icon itself is kept so that
    // it can paint its own disabled look.
    m_image = icon.pixmap(style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this));
    update();
    return BTNST_OK;
}

void CThemedImageButton::SetTooltipText(const QString& text, bool activate)
{
    if (text.isNull())
        return;
    setToolTip(activate ? text : QString());
}

void CThemedImageButton::DrawCaption(QPainter& p, const QRect& area)
{
    QRect caption = area;
    if (!m_image.isNull()) {
        const QSize size = m_image.deviceIndependentSize().toSize();
        QRect image(QPoint(0, 0), size);
        image.moveTop(area.top() + (area.height() - size.height()) / 2);
        if (text().isEmpty()) {
            image.moveLeft(area.left() + (area.width() - size.width()) / 2);
        } else {
            image.moveLeft(area.left() + kImageMargin);
            // The caption's room is fixed before the pressed shift below. With area.left() 0 and a
            // 16-pixel image, the image covers 3 to 18 and the caption starts at 21.
            caption.setLeft(image.right() + kImageMargin);
        }
        if (isDown())
            image.translate(PressedOffset());
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        // A bitmap button has no icon of its own, so its pixmap is wrapped in one to get the
        // greyed look when disabled.
        const QIcon drawn = m_icon.isNull() ? QIcon(m_image) : m_icon;
        drawn.paint(&p, image, Qt::AlignCenter, mode);
    }
    COwnerDrawButton::DrawCaption(p, caption);
}

bool CThemeHelper::IsAppThemed() const
{
    return qApp && !qApp->styleSheet().isEmpty();
}

bool CThemeHelper::IsThemeActive() const
{
    return IsAppThemed();
}

QImage SupervisorBitmap(int id)
{
    // A 16 by 16 picture on the transparent colour: a green tick for OK, a red cross for Cancel.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(kTransparentBitmapColour);
    QPainter p(&image);
    // Smoothed edges would blend the pen with the background, and those mixed pixels would miss
    // the exact colour match in SetBitmaps and show as a fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (id == CAttachOptionsDlg::IDB_OK) {
        p.setPen(QPen(QColor(0, 128, 0), 3));
        p.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 12), QPoint(13, 3)}));
    } else if (id == CAttachOptionsDlg::IDB_CANCEL) {
        p.setPen(QPen(QColor(192, 0, 0), 3));
        p.drawLine(3, 3, 12, 12);
        p.drawLine(12, 3, 3, 12);
    } else {
        return {};
    }
    return image;
}

void SetUpThemedButton(CThemedImageButton* button, const CThemeHelper& theme, int bitmapId,
                       const QString& tip)
{
    button->SetThemed(theme.IsAppThemed());
    button->SetBitmaps(SupervisorBitmap(bitmapId), kTransparentBitmapColour);
    if (theme.IsThemeActive()) {
        // The button face lightened by 30 in each channel, as one addition of the colour values.
        const QColor face = button->palette().color(QPalette::Button);
        // Red sits in the low byte, as the unpacking below expects: a face of 200, 200, 200 is
        // 0xC8C8C8, and the sum 0xE6E6E6 gives 230 in each channel.
        const uint32_t value
            = static_cast<uint32_t>(face.red()) | (face.green() << 8) | (face.blue() << 16);
        const uint32_t hot = value + 0x1E1E1E;
        button->SetColor(COwnerDrawButton::BTNST_COLOR_BK_IN,
                         QColor(hot & 0xFF, (hot >> 8) & 0xFF, (hot >> 16) & 0xFF));
    } else {
        button->SetFlat(false);
    }
    button->SetTooltipText(tip, true);
}

// ---- the options dialog

CAttachOptionsDlg::CAttachOptionsDlg(QWidget* parent) : ::CAttachmentOptionsDlg(parent)
{
    setObjectName(QStringLiteral("AttachOptionsDlg"));
    m_nMode = kModeAttachments;
    // The plain buttons give way to themed ones in the same places.
    const auto replace = [this](int id, const QString& text) {
        // The base constructor must already have made this control, because its geometry is read
        // without a test. The new button is registered under the same id, so that the id no longer
        // stands for the deleted one.
        QWidget* plain = GetDlgItem(id);
        auto* button = new CThemedImageButton(text, this);
        button->setGeometry(plain->geometry());
        button->setAutoDefault(false);
        button->setDefault(id == IDOK);
        delete plain;
        RegisterItem(id, button);
        return button;
    };
    m_pOk = replace(IDOK, QStringLiteral("OK"));
    m_pCancel = replace(IDCANCEL, QStringLiteral("Cancel"));
}

bool CAttachOptionsDlg::OnInitDialog()
{
    SetUpThemedButton(m_pOk, m_theme, IDB_OK, QStringLiteral("OK"));
    SetUpThemedButton(m_pCancel, m_theme, IDB_CANCEL, QStringLiteral("Cancel"));
    return ::CAttachmentOptionsDlg::OnInitDialog();
}

// ---- the attachment slots

std::string CAttachIcon::ToAttachmentToken(std::string_view path)
{
    return ::CAttachIcon::ToAttachmentToken(path);
}

std::string CAttachIcon::FromAttachmentToken(std::string_view text)
{
    return ::CAttachIcon::FromAttachmentToken(text, 1);
}

// AttachFile passes the full path here, not the shown token. A file that is not found gets the
// generic file icon; without a button, a path or a usable icon nothing changes.
int CAttachIcon::ShowAssociatedIcon(std::string_view path, QAbstractButton* launch)
{
    if (!launch || path.empty())
        return 1;
    const auto found = qv::os::FindExisting(qv::os::HostPath(path));
    const QIcon icon = found
        ? QFileIconProvider().icon(QFileInfo(QString::fromStdString(found->string())))
        : QFileIconProvider().icon(QFileIconProvider::File);
    if (icon.isNull())
        return 1;
    launch->show();
    if (auto* button = qobject_cast<CThemedImageButton*>(launch)) {
        button->SetIcon(icon);
        button->SetToolbarStyle(true, true);
    } else {
        launch->setIcon(icon);
    }
    return 1;
}

void CAttachIcon::AttachFile(CDialog* window, int editId, QAbstractButton* launch,
                             QAbstractButton* detach)
{
    CAttachOptionsDlg options;
    const QString path = options.ChooseFile();
    // Cancelling leaves the edit and both buttons as they were.
    if (options.m_bCancelled)
        return;
    const std::string chosen = ToCp1252(path);
    window->SetDlgItemText(editId, FromCp1252(ToAttachmentToken(chosen)));
    ShowAssociatedIcon(chosen, launch);
    if (detach)
        detach->setEnabled(true);
}

void CAttachIcon::RemoveAttachment(CDialog* window, int editId, QAbstractButton* launch,
                                   QAbstractButton* detach)
{
    ::CAttachIcon::RemoveAttachment(window, editId, launch, detach);
}

void CAttachIcon::OpenAttachment(CDialog* window, int editId)
{
    ::CAttachIcon::OpenAttachment(window, editId);
}

} // namespace qv::overseer
