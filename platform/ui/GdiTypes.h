// The stored forms of fonts, colours and window placements (as the 32-bit Windows programs
// wrote them into profiles and view files) and their Qt counterparts.
#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>

class QWidget;

using COLORREF = uint32_t; // 0x00BBGGRR

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

inline constexpr int LF_FACESIZE = 32;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr uint8_t ANSI_CHARSET = 0;
inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t FIXED_PITCH = 1;
inline constexpr uint8_t VARIABLE_PITCH = 2;
inline constexpr uint8_t FF_ROMAN = 0x10;
inline constexpr uint8_t FF_SWISS = 0x20;
inline constexpr uint8_t FF_MODERN = 0x30;

inline constexpr uint32_t SW_SHOWNORMAL = 1;
inline constexpr uint32_t SW_SHOWMINIMIZED = 2;
inline constexpr uint32_t SW_SHOWMAXIMIZED = 3;
inline constexpr uint32_t WPF_SETMINPOSITION = 1;
inline constexpr uint32_t WPF_RESTORETOMAXIMIZED = 2;

#pragma pack(push, 1)
struct LOGFONT
{
    int32_t lfHeight; // < 0: character height in pixels; > 0: cell height; 0: default
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight; // 0 default, 100-900
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE]; // Windows-1252, zero-terminated
};
static_assert(sizeof(LOGFONT) == 60);

struct POINT
{
    int32_t x;
    int32_t y;
};
struct RECT
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
struct WINDOWPLACEMENT
{
    uint32_t length; // 44 when filled, 0 for none
    uint32_t flags;
    uint32_t showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);
#pragma pack(pop)

namespace qv::ui {

// Heights in pixels are taken at `dpi` (the stored fonts were made on 96-dpi screens).
QFont FontFromLogFont(const LOGFONT& lf, int dpi = 96);
LOGFONT LogFontFromFont(const QFont& font, int dpi = 96);

QColor ColorFromColorRef(COLORREF c);
COLORREF ColorRefFromColor(const QColor& c);

// The placement of a window as the system keeps it: the normal rectangle (the geometry it has
// when neither minimised nor maximised) and how it is shown.
WINDOWPLACEMENT GetWindowPlacement(const QWidget* window);
// Applies a stored placement; false (nothing done) when its length is 0.
bool SetWindowPlacement(QWidget* window, const WINDOWPLACEMENT& wp);

} // namespace qv::ui
