/*
 * Checks the conversions between Windows' stored GDI records and Qt's colours, fonts and windows.
 * The records must keep their exact byte layout, since stored data is read by offset. Most values
 * survive both directions; a positive font height and a long family name come back changed. Window
 * placements are read from one widget and applied to another, where the normal rectangle has to
 * outlast maximizing.
 */
#include "GdiTypes.h"

#include <QApplication>
#include <QWidget>
#include <cstddef>
#include <cstring>
#include <gtest/gtest.h>

using namespace qv::ui;

TEST(GdiTypes, StoredLayoutsHaveTheirWindowsSizes)
{
    // Five 4-byte numbers fill bytes 0 to 19, eight single bytes follow up to 27, and the 32-byte
    // face name ends at 60. Plain long members would break this where long has eight bytes.
    EXPECT_EQ(sizeof(LOGFONT), 60u);
    EXPECT_EQ(offsetof(LOGFONT, lfWeight), 16u);
    EXPECT_EQ(offsetof(LOGFONT, lfItalic), 20u);
    EXPECT_EQ(offsetof(LOGFONT, lfFaceName), 28u);
    // Three 4-byte numbers, two points of 8 bytes and a rectangle of 16 make 12 + 16 + 16 = 44,
    // with the rectangle at 28.
    EXPECT_EQ(sizeof(WINDOWPLACEMENT), 44u);
    EXPECT_EQ(offsetof(WINDOWPLACEMENT, showCmd), 8u);
    EXPECT_EQ(offsetof(WINDOWPLACEMENT, rcNormalPosition), 28u);
}

TEST(GdiTypes, ColorRefsKeepRedInTheLowByte)
{
    struct Case
    {
        COLORREF ref;
        QColor color;
    };
    // QColor writes red first, a COLORREF keeps it lowest, so RGB(0x12, 0x34, 0x56) is 0x00563412.
    // Black and white or a grey alone would not show a swap of red and blue.
    const Case cases[] = {
        {0x000000FF, QColor(255, 0, 0)}, {0x0000FF00, QColor(0, 255, 0)},
        {0x00FF0000, QColor(0, 0, 255)}, {RGB(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)},
        {0x00FFFFFF, QColor(Qt::white)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorFromColorRef(c.ref), c.color) << std::hex << c.ref;
        EXPECT_EQ(ColorRefFromColor(c.color), c.ref) << std::hex << c.ref;
    }
    EXPECT_EQ(GetRValue(0x00563412), 0x12);
    EXPECT_EQ(GetBValue(0x00563412), 0x56);
}

TEST(GdiTypes, LogFontsBecomeQtFontsAndBack)
{
    LOGFONT lf {};
    lf.lfHeight = -16; // 12 points on a 96-dpi screen
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    // Nine bytes are copied without a terminating zero; the zeroed record supplies it. The single
    // byte e9 has to become the letter U+00E9 and not be read as UTF-8.
    std::memcpy(lf.lfFaceName, "Caf\xe9 Sans", 9);
    QFont font = FontFromLogFont(lf);
    EXPECT_EQ(font.families().value(0), QString::fromUtf8("Caf\u00e9 Sans"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.0);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_FALSE(font.strikeOut());

    LOGFONT back = LogFontFromFont(font);
    // 12 points times 96 / 72 gives 16 pixels again, and the minus sign marks a character height.
    EXPECT_EQ(back.lfHeight, -16);
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfUnderline, 1);
    EXPECT_STREQ(back.lfFaceName, "Caf\xe9 Sans");

    LOGFONT cell {};
    cell.lfHeight = 20; // a cell height is taken as pixels
    cell.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    QFont fixed = FontFromLogFont(cell);
    EXPECT_EQ(fixed.pixelSize(), 20);
    EXPECT_TRUE(fixed.fixedPitch());
    // The sign does not survive the round trip: 20 goes in and -20 comes back, since the font
    // holds only a pixel size.
    EXPECT_EQ(LogFontFromFont(fixed).lfHeight, -20);
    EXPECT_EQ(LogFontFromFont(fixed).lfPitchAndFamily, FIXED_PITCH | FF_MODERN);

    QFont longName;
    longName.setFamilies({QString(40, QLatin1Char('x'))});
    // The field has 32 bytes, so 31 characters and the zero fit, and the rest of the 40 is cut.
    LOGFONT cut = LogFontFromFont(longName);
    EXPECT_EQ(std::strlen(cut.lfFaceName), 31u); // always zero-terminated
}

TEST(GdiTypes, WindowPlacementsRoundTrip)
{
    QWidget window;
    window.setGeometry(100, 120, 640, 480);
    window.show();
    WINDOWPLACEMENT wp = GetWindowPlacement(&window);
    EXPECT_EQ(wp.length, 44u);
    EXPECT_EQ(wp.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(wp.rcNormalPosition.left, 100);
    EXPECT_EQ(wp.rcNormalPosition.top, 120);
    // Right and bottom are left + width and top + height: 100 + 640 = 740 and 120 + 480 = 600.
    // QRect::right() would give 739.
    EXPECT_EQ(wp.rcNormalPosition.right, 740);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 600);

    WINDOWPLACEMENT stored = wp;
    stored.showCmd = SW_SHOWMAXIMIZED;
    stored.rcNormalPosition = {10, 20, 410, 320};
    QWidget other;
    ASSERT_TRUE(SetWindowPlacement(&other, stored));
    // The change of window state has to be handled before it is read back.
    QApplication::processEvents();
    EXPECT_TRUE(other.isMaximized());
    WINDOWPLACEMENT again = GetWindowPlacement(&other);
    EXPECT_EQ(again.showCmd, SW_SHOWMAXIMIZED);
    // The maximized window still reports its normal rectangle, not the screen's, so it can be
    // restored to that place later.
    EXPECT_EQ(again.rcNormalPosition.left, 10);
    EXPECT_EQ(again.rcNormalPosition.right, 410);
    EXPECT_EQ(again.rcNormalPosition.bottom, 320);

    // An all-zero placement, with length 0 instead of 44, is refused and the window is not shown.
    WINDOWPLACEMENT none {};
    QWidget untouched;
    EXPECT_FALSE(SetWindowPlacement(&untouched, none));
    EXPECT_FALSE(untouched.isVisible());
}
