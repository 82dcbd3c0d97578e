/*
 * Ties the page's radios, boxes and colour buttons to the technician's profile in memory. Load
 * copies the profile to the controls and Store copies them back; between the two the chosen
 * colours live in members, since a button holds no colour of its own. A theme or skin click stores
 * first and then calls the theme target, which is the main window unless another is installed. A
 * picked colour goes into the profile first and returns to the page through Load. Load must run
 * before Store, because the colour members are unset until then.
 */
#include "CMyProfileAppearanceDlg.h"

#include "GdiTypes.h"
#include "MainWindowLink.h"
#include "TechProfile.h"
#include "UiHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Looks the main window up anew on each call, because there may be none; the call then does
// nothing, while the profile still keeps the choice.
class MainFrameThemeTarget final : public CProfileThemeTarget
{
public:
    void ResetLunaColour() override
    {
        if (CMainWindowLink* frame = MainWindowLink())
            frame->SetLunaColour(0);
    }
    void ApplyProfileTheme() override
    {
        if (CMainWindowLink* frame = MainWindowLink())
            frame->ApplyProfileTheme();
    }
    void LoadSkin(int skinIndex) override
    {
        if (CMainWindowLink* frame = MainWindowLink())
            frame->LoadSkin(skinIndex);
    }
    void RefreshTheme() override
    {
        if (CMainWindowLink* frame = MainWindowLink())
            frame->RefreshTheme();
    }
};

// Hands out a reference to the static pointer so that SetProfileThemeTarget can write through it.
// Null, the initial value, stands for the main window.
CProfileThemeTarget*& InstalledTarget()
{
    static CProfileThemeTarget* target = nullptr;
    return target;
}

// The position here is the radio's group id and the number kept in nTheme, so reordering the names
// would change what stored profiles mean. The constructor pairs each name with the entry of
// themePlaces at the same position.
const char* const kThemeNames[]
    = {"Office 2000", "Office XP", "Office 2003", "Native WinXP", "Whidbey",
       "Blue",        "Olive",     "Metallic",    "Office 2007"};
// Positions are the values of nSkin in the same way; position 3, "Default", is kNoSkin.
const char* const kSkinNames[] = {"Office 2007", "Luna", "Royale", "Default", "iTunes", "Le5"};

// An exclusive group refuses to uncheck its checked radio, so exclusivity is lifted while the
// radios are set one by one. Setting them from code raises no idClicked, which lets Load call this
// without applying a theme or skin.
void SelectOnly(QButtonGroup* group, int index)
{
    // An index out of range leaves every radio of the group unselected.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == index);
    group->setExclusive(true);
}

// Needs a button for each id from 0 to count - 1, as the constructor hands them out. With no radio
// selected the result is 0, the same as for the first one.
int FirstSelected(const QButtonGroup* group, int count)
{
    for (int i = 0; i < count; ++i)
        if (group->button(i)->isChecked())
            return i;
    return 0;
}

} // namespace

CProfileThemeTarget& ProfileThemeTarget()
{
    static MainFrameThemeTarget mainFrame;
    return InstalledTarget() ? *InstalledTarget() : mainFrame;
}

// Only the pointer is kept, so an installed target must outlive its installation.
CProfileThemeTarget* SetProfileThemeTarget(CProfileThemeTarget* target)
{
    return std::exchange(InstalledTarget(), target);
}

CMyProfileAppearanceDlg::CMyProfileAppearanceDlg(QWidget* parent)
    : CMyProfilePage(IDD, QStringLiteral("Appearance"), parent), m_themes(new QButtonGroup(this)),
      m_skins(new QButtonGroup(this))
{
    AddControl<QGroupBox>(IDC_STATIC, 6, 4, 140, 100)->setTitle(QStringLiteral("Themes"));
    // "Blue", "Olive" and "Metallic" are the colours of "Office 2003", so they stand beside it.
    const QRect themePlaces[kThemes] = {
        {14, 16, 70, 10}, {14, 28, 70, 10}, {14, 40, 60, 10}, {14, 52, 70, 10}, {14, 64, 70, 10},
        {80, 40, 30, 10}, {80, 52, 30, 10}, {80, 64, 40, 10}, {14, 76, 70, 10},
    };
    // Each radio has two numbers: index 5, "Blue", is control 3405 on the page and id 5 in the
    // group. The click handlers and the profile use the second.
    for (int i = 0; i < kThemes; ++i) {
        const QRect& r = themePlaces[i];
        auto* radio
            = AddControl<QRadioButton>(IDC_THEME_FIRST + i, r.x(), r.y(), r.width(), r.height());
        radio->setText(QString::fromLatin1(kThemeNames[i]));
        m_themes->addButton(radio, i);
    }
    AddControl<QGroupBox>(IDC_STATIC, 154, 4, 140, 100)->setTitle(QStringLiteral("Skins"));
    for (int i = 0; i < kSkins; ++i) {
        auto* radio = AddControl<QRadioButton>(IDC_SKIN_FIRST + i, 162, 16 + 12 * i, 120, 10);
        radio->setText(QString::fromLatin1(kSkinNames[i]));
        m_skins->addButton(radio, i);
    }

    const struct
    {
        const char* title;
        int x, color, bold, italic, preview;
        const char* sample;
    } groups[] = {
        {"Field Names", 6, IDC_NAME_COLOR, IDC_NAME_BOLD, IDC_NAME_ITALIC, IDC_NAME_PREVIEW,
         "Field Name"},
        {"Data", 154, IDC_DATA_COLOR, IDC_DATA_BOLD, IDC_DATA_ITALIC, IDC_DATA_PREVIEW, "Data"},
    };
    for (const auto& g : groups) {
        AddControl<QGroupBox>(IDC_STATIC, g.x, 110, 140, 78)
            ->setTitle(QString::fromLatin1(g.title));
        AddButton(g.color, QStringLiteral("Color"), g.x + 8, 124, 50, 14);
        AddControl<QCheckBox>(g.bold, g.x + 70, 124, 60, 10)->setText(QStringLiteral("Bold"));
        AddControl<QCheckBox>(g.italic, g.x + 70, 138, 60, 10)->setText(QStringLiteral("Italic"));
        AddControl<QLabel>(g.preview, g.x + 8, 158, 124, 20)
            ->setText(QString::fromLatin1(g.sample));
        // The id is captured by value, because g refers to a local array that is gone by the time
        // of a click.
        connect(Item<QPushButton>(g.color), &QPushButton::clicked, this,
                [this, id = g.color] { OnPickerClicked(id); });
        for (int box : {g.bold, g.italic})
            connect(Item<QCheckBox>(box), &QCheckBox::clicked, this,
                    [this, preview = g.preview] { UpdatePreviewFont(preview); });
    }
    // The labels' own fonts are the starting point, so that UpdatePreviewFont changes weight and
    // slant and leaves family and size alone.
    m_nameFont = Item<QLabel>(IDC_NAME_PREVIEW)->font();
    m_dataFont = Item<QLabel>(IDC_DATA_PREVIEW)->font();

    connect(m_themes, &QButtonGroup::idClicked, this, [this](int id) { OnThemeClicked(id); });
    connect(m_skins, &QButtonGroup::idClicked, this, [this](int id) { OnSkinClicked(id); });
}

bool CMyProfileAppearanceDlg::OnInitDialog()
{
    Load();
    return true;
}

void CMyProfileAppearanceDlg::Load()
{
    EnsureTechProfile();
    const TechProfile& p = *g_pTechProfile;
    CheckDlgButton(IDC_NAME_BOLD, p.bFieldNameBold == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_NAME_ITALIC, p.bFieldNameItalic == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DATA_BOLD, p.bDataBold == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DATA_ITALIC, p.bDataItalic == 1 ? BST_CHECKED : BST_UNCHECKED);
    // The colour members must be set before ColourPreviews, which reads them and not the profile.
    SetPickerColour(IDC_NAME_COLOR, qv::ui::ColorFromColorRef(p.crFieldName));
    SetPickerColour(IDC_DATA_COLOR, qv::ui::ColorFromColorRef(p.crData));
    ColourPreviews();
    SelectOnly(m_themes, p.nTheme);
    SelectOnly(m_skins, p.nSkin);
    if (p.nSkin == kNoSkin) {
        UpdatePreviewFont(IDC_NAME_PREVIEW);
        UpdatePreviewFont(IDC_DATA_PREVIEW);
    } else {
        // A skin brings its own colours.
        EnableItem(IDC_NAME_COLOR, false);
        EnableItem(IDC_DATA_COLOR, false);
    }
}

// A theme or skin click runs this too, so Bold and Italic ticks made before the click reach the
// profile along with it.
void CMyProfileAppearanceDlg::Store()
{
    EnsureTechProfile();
    TechProfile& p = *g_pTechProfile;
    p.crData = qv::ui::ColorRefFromColor(m_dataColour);
    p.bDataBold = IsDlgButtonChecked(IDC_DATA_BOLD) == BST_CHECKED ? 1 : 0;
    p.bDataItalic = IsDlgButtonChecked(IDC_DATA_ITALIC) == BST_CHECKED ? 1 : 0;
    p.crFieldName = qv::ui::ColorRefFromColor(m_nameColour);
    p.bFieldNameBold = IsDlgButtonChecked(IDC_NAME_BOLD) == BST_CHECKED ? 1 : 0;
    p.bFieldNameItalic = IsDlgButtonChecked(IDC_NAME_ITALIC) == BST_CHECKED ? 1 : 0;
    p.nTheme = FirstSelected(m_themes, kThemes);
    p.nSkin = static_cast<uint8_t>(FirstSelected(m_skins, kSkins));
    // Works in both directions: after a click on "Default" the colour buttons are usable again,
    // after a click on another skin they are not.
    EnableItem(IDC_NAME_COLOR, p.nSkin == kNoSkin);
    EnableItem(IDC_DATA_COLOR, p.nSkin == kNoSkin);
}

void CMyProfileAppearanceDlg::OnThemeClicked(int index)
{
    // The choice has to be in the profile first, because ApplyProfileTheme is given no index.
    Store();
    CProfileThemeTarget& target = ProfileThemeTarget();
    // Blue, Olive and Metallic are Office 2003 in a colour of their own; the rest take the
    // system's.
    if (index < 5 || index > 7)
        target.ResetLunaColour();
    target.ApplyProfileTheme();
    target.RefreshTheme();
}

void CMyProfileAppearanceDlg::OnSkinClicked(int index)
{
    Store();
    CProfileThemeTarget& target = ProfileThemeTarget();
    target.LoadSkin(index);
    target.RefreshTheme();
}

void CMyProfileAppearanceDlg::OnPickerClicked(int pickerId)
{
    // A chooser that ends without a colour leaves page and profile as they were.
    if (const auto colour = qv::ui::AskColor(this, PickerColour(pickerId)))
        OnColourPicked(pickerId, *colour);
}

void CMyProfileAppearanceDlg::OnColourPicked(int pickerId, const QColor& colour)
{
    EnsureTechProfile();
    // The colour is the technician's at once; the page shows the profile again, so a Bold or
    // Italic box not yet stored returns to the stored value.
    const COLORREF ref = qv::ui::ColorRefFromColor(colour);
    // The profile has to take the colour before Load runs below, or Load would put the old one
    // back.
    if (pickerId == IDC_NAME_COLOR)
        g_pTechProfile->crFieldName = ref;
    else
        g_pTechProfile->crData = ref;
    SetPickerColour(pickerId, colour);
    ColourPreviews();
    Load();
}

// Follows the boxes, not the profile, so the sample shows a tick before it is stored. An id other
// than IDC_NAME_PREVIEW means the data sample.
void CMyProfileAppearanceDlg::UpdatePreviewFont(int previewId)
{
    const bool name = previewId == IDC_NAME_PREVIEW;
    QFont& font = name ? m_nameFont : m_dataFont;
    font.setWeight(IsDlgButtonChecked(name ? IDC_NAME_BOLD : IDC_DATA_BOLD) == BST_CHECKED
                       ? QFont::Bold
                       : QFont::Normal);
    font.setItalic(IsDlgButtonChecked(name ? IDC_NAME_ITALIC : IDC_DATA_ITALIC) == BST_CHECKED);
    Item<QLabel>(previewId)->setFont(font);
    update();
}

QColor CMyProfileAppearanceDlg::PickerColour(int pickerId) const
{
    return pickerId == IDC_NAME_COLOR ? m_nameColour : m_dataColour;
}

void CMyProfileAppearanceDlg::SetPickerColour(int pickerId, const QColor& colour)
{
    (pickerId == IDC_NAME_COLOR ? m_nameColour : m_dataColour) = colour;
    // The button shows its colour as a swatch.
    QPixmap swatch(12, 12);
    // A new pixmap has undefined content until it is filled.
    swatch.fill(colour);
    Item<QPushButton>(pickerId)->setIcon(QIcon(swatch));
}

void CMyProfileAppearanceDlg::ColourPreviews()
{
    const struct
    {
        int id;
        const char* text;
        QColor colour;
    } previews[] = {
        {IDC_NAME_PREVIEW, "Field Name", m_nameColour},
        {IDC_DATA_PREVIEW, "Data", m_dataColour},
    };
    for (const auto& pv : previews) {
        auto* label = Item<QLabel>(pv.id);
        label->setText(QString::fromLatin1(pv.text));
        // The palette is changed as a copy and set back; WindowText is the role a label draws its
        // text in.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, pv.colour);
        label->setPalette(palette);
        label->setAutoFillBackground(false);
    }
}
