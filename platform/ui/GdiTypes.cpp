/*
 * Converts fonts, colours and window placements between their stored Windows records and Qt's
 * objects, in both directions. Font sizes pass through the dpi value, face names through
 * Windows-1252, and rectangles between exclusive edges and Qt's position and size.
 */
#include "GdiTypes.h"

#include "Cp1252.h"

#include <QWidget>
#include <cmath>
#include <cstring>

namespace qv::ui {

QFont FontFromLogFont(const LOGFONT& lf, int dpi)
{
    QFont font;
    // A face name may fill all 32 bytes without a terminating zero, so the length is bounded.
    size_t len = strnlen(lf.lfFaceName, LF_FACESIZE);
    QString face = qv::os::FromCp1252(std::string_view(lf.lfFaceName, len));
    if (!face.isEmpty())
        font.setFamilies({face});
    // A height of -16 at 96 dpi gives 12 points. A positive height is used directly as the pixel
    // size, and 0 leaves Qt's default.
    if (lf.lfHeight < 0)
        font.setPointSizeF(-lf.lfHeight * 72.0 / dpi);
    else if (lf.lfHeight > 0)
        font.setPixelSize(lf.lfHeight);
    if (lf.lfWeight > 0)
        font.setWeight(
            static_cast<QFont::Weight>(std::clamp(static_cast<int>(lf.lfWeight), 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    // The low two bits hold the pitch and the high four the family; either one can mark the font
    // as monospaced.
    if ((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Monospace);
    } else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) {
        font.setStyleHint(QFont::Serif);
    } else if ((lf.lfPitchAndFamily & 0xF0) == FF_SWISS) {
        font.setStyleHint(QFont::SansSerif);
    }
    return font;
}

LOGFONT LogFontFromFont(const QFont& font, int dpi)
{
    LOGFONT lf {};
    // A font sized in pixels has no point size, so pixels are tried first. Heights are written
    // negative: 12 points at 96 dpi give -16.
    if (font.pixelSize() > 0)
        lf.lfHeight = -font.pixelSize();
    else if (font.pointSizeF() > 0)
        lf.lfHeight = -static_cast<int32_t>(std::lround(font.pointSizeF() * dpi / 72.0));
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = font.fixedPitch() ? (FIXED_PITCH | FF_MODERN) : 0;
    std::string face
        = qv::os::ToCp1252(font.families().isEmpty() ? font.family() : font.families().front());
    // At most 31 bytes are copied into the zeroed record, so a longer name is cut and the
    // terminator remains.
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), size_t(LF_FACESIZE - 1)));
    return lf;
}

QColor ColorFromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF ColorRefFromColor(const QColor& c)
{
    // The colour may be held in another model such as HSV. Its alpha is lost, as COLORREF has no
    // place for it.
    QColor rgb = c.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

WINDOWPLACEMENT GetWindowPlacement(const QWidget* window)
{
    WINDOWPLACEMENT wp {};
    wp.length = sizeof(WINDOWPLACEMENT);
    const bool minimised = window->isMinimized(), maximised = window->isMaximized();
    QRect normal = (minimised || maximised) && window->normalGeometry().isValid()
        ? window->normalGeometry()
        : window->geometry();
    // The stored right and bottom lie one past the last pixel: left 100 and width 200 give 300,
    // where QRect::right() would give 299.
    wp.rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                           normal.top() + normal.height()};
    wp.ptMinPosition = {-1, -1};
    wp.ptMaxPosition = {-1, -1};
    wp.showCmd = minimised ? SW_SHOWMINIMIZED : maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    if (minimised && (window->windowState() & Qt::WindowMaximized))
        wp.flags = WPF_RESTORETOMAXIMIZED;
    return wp;
}

bool SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& wp)
{
    if (wp.length == 0)
        return false;
    const RECT& r = wp.rcNormalPosition;
    // The normal state comes first so that the geometry becomes the one to restore to; minimising
    // or maximising follows, and show() comes last.
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    switch (wp.showCmd) {
    case SW_SHOWMINIMIZED:
        window->setWindowState((wp.flags & WPF_RESTORETOMAXIMIZED)
                                   ? Qt::WindowMinimized | Qt::WindowMaximized
                                   : Qt::WindowMinimized);
        break;
    case SW_SHOWMAXIMIZED:
        window->setWindowState(Qt::WindowMaximized);
        break;
    default:
        break;
    }
    window->show();
    return true;
}

} // namespace qv::ui
