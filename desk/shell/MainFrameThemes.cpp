// Themes of the frame's bars and panes, and skins for every window: both are style sheets. A
// theme is built in; a skin is read from the Styles folder beside the program.
#include "CMainFrame.h"

#include "TechProfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStatusBar>

namespace {

struct ThemeColours
{
    const char* bars; // menu bar, tool bars and status bar
    const char* panes; // title bars of the docking panes
};

// Frame themes 0-5.
constexpr ThemeColours kThemes[] = {
    {"#d4d0c8", "#808080"}, // Office 2000
    {"#f0eeea", "#c1d2ee"}, // Office XP
    {"#c4daf9", "#7fa7e3"}, // Office 2003
    {"palette(window)", "palette(mid)"}, // native
    {"#f5f4ef", "#d8d6c9"}, // Whidbey
    {"#d6e4f5", "#b4cde8"}, // Office 2007
};
// The Office 2003 colour schemes: blue, olive, silver.
constexpr ThemeColours kLunaColours[] = {
    {"#c4daf9", "#7fa7e3"},
    {"#e4ebc8", "#b2c18c"},
    {"#e8e8f0", "#b9b9cf"},
};

struct Skin
{
    int index;
    const char* file; // in the Styles folder
};
constexpr Skin kSkins[] = {
    {0, "Office2007.qss"},    {1, "WinXP.Luna.qss"}, {2, "WinXP.Royale.qss"},
    {4, "iTunes/iTunes.qss"}, {5, "Le5/Le5.qss"},
};

} // namespace

std::string GetStylesFolder()
{
    return QDir(QCoreApplication::applicationDirPath())
               .filePath(QStringLiteral("Styles"))
               .toStdString()
        + "/";
}

void CMainFrame::SetTheme(int index)
{
    if (index < 0 || index > 5)
        return;
    m_nTheme = index;
    m_nPaintTheme = index;
    RefreshTheme();
}

void CMainFrame::ApplyProfileTheme()
{
    const int index = g_pTechProfile ? g_pTechProfile->nTheme : -1;
    if (index >= 0 && index <= 4) {
        SetTheme(index);
    } else if (index >= 5 && index <= 7) {
        m_nLunaColour = index - 4;
        SetTheme(2);
    } else if (index == 8) {
        SetTheme(5);
    }
}

SkinSheet ReadSkinSheet(const std::string& stylesFolder, int skinIndex)
{
    for (const Skin& skin : kSkins) {
        if (skin.index != skinIndex)
            continue;
        const std::string path = stylesFolder + skin.file;
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {path, QString::fromUtf8(file.readAll())};
    }
    return {};
}

void CMainFrame::LoadSkin(int skinIndex)
{
    // A missing style file leaves the program without a skin, silently.
    const SkinSheet skin = ReadSkinSheet(GetStylesFolder(), skinIndex);
    m_strSkinFile = skin.file;
    // The skin's images are named "skin:<file>" in its sheet.
    if (!skin.file.empty())
        QDir::setSearchPaths(QStringLiteral("skin"),
                             {QFileInfo(QString::fromStdString(skin.file)).absolutePath()});
    qApp->setStyleSheet(skin.text);
    RefreshTheme();
}

void CMainFrame::RefreshTheme()
{
    if (m_nTheme == 2)
        m_nPaintTheme = m_strSkinFile.find("Office2007") != std::string::npos ? 5 : 2;
    // The bars and pane titles take the paint theme's colours, so the Office 2007 skin brings
    // its own bars under the Office 2003 theme.
    if (m_nPaintTheme >= 0) {
        ThemeColours colours = kThemes[m_nPaintTheme];
        if (m_nPaintTheme == 2 && m_nLunaColour >= 1 && m_nLunaColour <= 3)
            colours = kLunaColours[m_nLunaColour - 1];
        setStyleSheet(
            QStringLiteral("QMenuBar, QToolBar, QStatusBar { background: %1; }"
                           "QDockWidget::title { background: %2; padding: 3px; }")
                .arg(QString::fromLatin1(colours.bars), QString::fromLatin1(colours.panes)));
    }
    update();
    if (statusBar())
        statusBar()->update();
}
