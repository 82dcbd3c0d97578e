// The supervisor's attachment slots: an edit that shows the attachment's text, a Launch button
// with the file's icon and a Detach button. Files inside the data directory's ATTACH folder are
// shown as "<Quorvane Attachment's Directory>" and their path below it; the older "<1>" form is
// still read. The host window owns the controls; these operations keep no state.
#pragma once

#include "CAttachmentOptionsDlg.h"
#include "CDialog.h"
#include "CThemedButton.h"
#include "SupervisorHelpers.h"

#include <QIcon>
#include <QImage>
#include <string>
#include <string_view>

class QAbstractButton;

namespace qv::overseer {

// A themed button that also carries an image (a bitmap with a transparent colour, or an icon)
// to the left of its caption, or centred without one, and a tooltip.
class CThemedImageButton : public CThemedButton
{
    Q_OBJECT
public:
    enum { BTNST_INVALIDBITMAP = 1, BTNST_INVALIDMASK = 2 };
    using CThemedButton::CThemedButton;

    // The bitmap with every pixel of the transparent colour see-through; 1 when the bitmap has
    // no size (no image kept).
    int SetBitmaps(const QImage& bitmap, QRgb transparent);
    // 1 when the icon is empty (no image kept).
    int SetIcon(const QIcon& icon);
    // A missing text changes nothing.
    void SetTooltipText(const QString& text, bool activate = true);
    const QPixmap& Image() const { return m_image; }

protected:
    void DrawCaption(QPainter& p, const QRect& area) override;

private:
    QPixmap m_image;
    QIcon m_icon;
};

// The program's look: themed while a skin's style sheet is in use.
class CThemeHelper
{
public:
    bool IsAppThemed() const;
    bool IsThemeActive() const;
};

// The bitmaps of the OK (308) and Cancel (309) buttons, on the transparent colour.
inline constexpr QRgb kTransparentBitmapColour = 0xFF66FF66;
QImage SupervisorBitmap(int id);

// Binds the button to the theme, gives it its bitmap and tooltip, and the hot colour of a themed
// look or the raised look without one.
void SetUpThemedButton(CThemedImageButton* button, const CThemeHelper& theme, int bitmapId,
                       const QString& tip);

// "Attachment Options" as the supervisor shows it: its OK and Cancel are themed image buttons.
class CAttachOptionsDlg : public ::CAttachmentOptionsDlg
{
    Q_OBJECT
public:
    enum { IDD = 32007, IDB_OK = 308, IDB_CANCEL = 309 };
    explicit CAttachOptionsDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;

    CThemedImageButton* OkButton() const { return m_pOk; }
    CThemedImageButton* CancelButton() const { return m_pCancel; }

private:
    CThemeHelper m_theme;
    CThemedImageButton* m_pOk;
    CThemedImageButton* m_pCancel;
};

class CAttachIcon : public CDeskHelpers
{
public:
    // The shown form of a full path inside ATTACH (or of an old "<1>" text); any other path
    // unchanged.
    static std::string ToAttachmentToken(std::string_view path);
    // The full path of a shown or old text; any other text unchanged.
    static std::string FromAttachmentToken(std::string_view text);

    // Puts the desktop's icon of the file on the Launch button and shows it; 1.
    static int ShowAssociatedIcon(std::string_view path, QAbstractButton* launch);
    // Chooses a file (copied or moved into ATTACH when asked) and puts it into the slot.
    static void AttachFile(CDialog* window, int editId, QAbstractButton* launch,
                           QAbstractButton* detach);
    // Empties the slot; the file stays where it is.
    static void RemoveAttachment(CDialog* window, int editId, QAbstractButton* launch,
                                 QAbstractButton* detach);
    // Opens the slot's file: a document in the desktop's program for it, a program or script
    // only after a question naming it.
    static void OpenAttachment(CDialog* window, int editId);
};

} // namespace qv::overseer
