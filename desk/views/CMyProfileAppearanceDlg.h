// The Appearance page of My Preferences: the main window's theme and skin, applied as soon as
// one is clicked, and the colours and bold and italic choice of field names and of data.
#pragma once

#include "CMyProfilePage.h"

#include <QColor>
#include <QFont>

class QButtonGroup;
class QLabel;
class QPushButton;

// Where a theme or skin click takes effect: the main window, or a test's recorder.
class CProfileThemeTarget
{
public:
    virtual ~CProfileThemeTarget() = default;
    // The Office 2003 theme follows the system's colours again.
    virtual void ResetLunaColour() = 0;
    virtual void ApplyProfileTheme() = 0;
    virtual void LoadSkin(int skinIndex) = 0;
    virtual void RefreshTheme() = 0;
};
// The target in use (the main window's unless one is installed); installing returns the
// previous one, null restores the main window.
CProfileThemeTarget& ProfileThemeTarget();
CProfileThemeTarget* SetProfileThemeTarget(CProfileThemeTarget* target);

class CMyProfileAppearanceDlg : public CMyProfilePage
{
    Q_OBJECT
public:
    enum {
        IDD = 32009,
        IDC_THEME_FIRST = 3400, // nine theme radios in index order
        IDC_SKIN_FIRST = 3420, // six skin radios in index order
        IDC_NAME_COLOR = 3430,
        IDC_NAME_BOLD = 3431,
        IDC_NAME_ITALIC = 3432,
        IDC_NAME_PREVIEW = 3433,
        IDC_DATA_COLOR = 3440,
        IDC_DATA_BOLD = 3441,
        IDC_DATA_ITALIC = 3442,
        IDC_DATA_PREVIEW = 3443,
    };
    static constexpr int kThemes = 9;
    static constexpr int kSkins = 6;
    static constexpr int kNoSkin = 3;

    explicit CMyProfileAppearanceDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void Load() override;
    void Store() override;

    void OnThemeClicked(int index);
    void OnSkinClicked(int index);
    // A picker's chooser ended with a colour (field names or data).
    void OnColourPicked(int pickerId, const QColor& colour);
    // The Bold or Italic box of a group changed.
    void UpdatePreviewFont(int previewId);

    // The colour each picker shows.
    QColor PickerColour(int pickerId) const;

private:
    void SetPickerColour(int pickerId, const QColor& colour);
    void ColourPreviews();
    void OnPickerClicked(int pickerId);

    QButtonGroup* m_themes;
    QButtonGroup* m_skins;
    QColor m_nameColour, m_dataColour;
    QFont m_nameFont, m_dataFont;
};
