/*
 * Edits a view's print options in a private 20-byte copy, m_options, so that Cancel leaves the
 * view as it was. OnInitDialog copies the bytes in and sets the controls from them. After that
 * OnCommand stores a changed switch in its byte at the click, and OnColor does the same for the
 * four bytes of a colour. OnOK copies the block back into the view. With no view set, the dialog
 * works on what m_options already holds and leaves the result there.
 */
#include "CPrintViewOptionsDlg.h"

#include "GdiTypes.h"
#include "UiHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

namespace {

// Lightness runs from 0 to 255 and splits at 128: dark blue (0, 0, 128) has 64 and gets a white
// caption, light grey (192, 192, 192) has 192 and gets a black one.
QString ColorStyle(uint32_t color)
{
    // The caption stays readable on whatever colour the button shows.
    const QColor c = qv::ui::ColorFromColorRef(color);
    return QStringLiteral("background-color: %1; color: %2;")
        .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black"));
}

// The property under which a colour button carries its packed colour. PaintColorButton sets it and
// OnOK reads it back.
constexpr char kColorProperty[] = "colorref";

} // namespace

CPrintViewOptionsDlg::CPrintViewOptionsDlg(QWidget* parent) : CDialog(parent, 220, 170)
{
    setWindowTitle(QStringLiteral("Print View"));
    setObjectName(QStringLiteral("PrintViewOptionsDlg"));
    const auto group = [this](int x, int y, int cx, int cy, const char* title) {
        AddControl<QGroupBox>(IDC_STATIC, x, y, cx, cy)->setTitle(QString::fromLatin1(title));
    };
    // Qt does not raise clicked when code calls setChecked, so the signal stands for a choice of
    // the user and OnCommand can store it directly.
    const auto radio = [this](int id, const char* text, int x, int y, QButtonGroup* buttons) {
        auto* button = AddControl<QRadioButton>(id, x, y, 80, 10);
        button->setText(QString::fromLatin1(text));
        buttons->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this, id] { OnCommand(id); });
    };
    const auto check = [this](int id, const char* text, int x, int y, int cx) {
        auto* box = AddControl<QCheckBox>(id, x, y, cx, 10);
        box->setText(QString::fromLatin1(text));
        connect(box, &QCheckBox::clicked, this, [this, id] { OnCommand(id); });
    };
    group(7, 5, 100, 38, "Orientation");
    // Each pair needs its own button group. Radio buttons that merely share a parent exclude one
    // another, so choosing a paper size would otherwise clear the orientation.
    auto* orientation = new QButtonGroup(this);
    radio(IDC_PORTRAIT, "Portrait", 14, 16, orientation);
    radio(IDC_LANDSCAPE, "Landscape", 14, 28, orientation);
    group(113, 5, 100, 38, "Paper");
    auto* paper = new QButtonGroup(this);
    radio(IDC_LETTER, "Letter Size", 120, 16, paper);
    radio(IDC_LEGAL, "Legal Size", 120, 28, paper);
    group(7, 47, 206, 40, "Colors");
    check(IDC_USE_COLOR, "Use Color", 14, 58, 60);
    for (const auto& [id, text, x] : {std::tuple {IDC_DETAIL_COLOR, "Detail", 14},
                                      std::tuple {IDC_PROBLEM_COLOR, "Problem", 80},
                                      std::tuple {IDC_RESOLUTION_COLOR, "Resolution", 146}}) {
        AddButton(id, QString::fromLatin1(text), x, 70, 60, 13);
        // The init-capture makes a plain copy of id, because a structured binding cannot be
        // captured directly before C++20.
        connect(Item<QPushButton>(id), &QPushButton::clicked, this,
                [this, id = id] { OnColor(id); });
    }
    check(IDC_INCLUDE_PROBLEM, "Include Problem Description", 14, 94, 190);
    check(IDC_INCLUDE_RESOLUTION, "Include Resolution Description", 14, 107, 190);
    check(IDC_PREVIEW, "Preview", 14, 122, 100);
    AddButton(IDOK, QStringLiteral("OK"), 49, 148, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 105, 148, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 161, 148, 50, 14);
    connect(Item<QPushButton>(IDOK), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(Item<QPushButton>(IDCANCEL), &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
}

// Copies the four bytes instead of casting the pointer, since a byte array promises no alignment
// for a uint32_t. On a little-endian machine the bytes FF 80 00 00 read as 0x000080FF: red 255,
// green 128, blue 0.
uint32_t CPrintViewOptionsDlg::ColorAt(const uint8_t* options, int offset)
{
    uint32_t color;
    std::memcpy(&color, options + offset, sizeof color);
    return color;
}

void CPrintViewOptionsDlg::SetColorAt(uint8_t* options, int offset, uint32_t color)
{
    std::memcpy(options + offset, &color, sizeof color);
}

// Gives the first byte of a button's colour, or -1 for another control. OnColor checks for -1; the
// loops pass just the three colour ids and use the result unchecked.
int CPrintViewOptionsDlg::ColorOffset(int id)
{
    switch (id) {
    case IDC_DETAIL_COLOR:
        return kDetailColor;
    case IDC_PROBLEM_COLOR:
        return kProblemColor;
    case IDC_RESOLUTION_COLOR:
        return kResolutionColor;
    default:
        return -1;
    }
}

// Sets property and style together, so that the colour shown is the one OnOK will store.
void CPrintViewOptionsDlg::PaintColorButton(int id, uint32_t color)
{
    auto* button = Item<QPushButton>(id);
    button->setProperty(kColorProperty, color);
    button->setStyleSheet(ColorStyle(color));
}

bool CPrintViewOptionsDlg::OnInitDialog()
{
    if (m_pViewDef)
        std::memcpy(m_options, m_pViewDef->printOptions, sizeof m_options);
    // This byte is inverted: 1 means no preview, so options that are all zero open with Preview
    // ticked.
    CheckDlgButton(IDC_PREVIEW, m_options[kNoPreview] == 1 ? BST_UNCHECKED : BST_CHECKED);
    // A value other than 1 counts as portrait here, and as letter size below, so one button of
    // each pair is always checked.
    CheckDlgButton(m_options[kLandscape] == 1 ? IDC_LANDSCAPE : IDC_PORTRAIT, BST_CHECKED);
    CheckDlgButton(m_options[kLegal] == 1 ? IDC_LEGAL : IDC_LETTER, BST_CHECKED);
    for (int id : {IDC_DETAIL_COLOR, IDC_RESOLUTION_COLOR, IDC_PROBLEM_COLOR})
        PaintColorButton(id, ColorAt(m_options, ColorOffset(id)));
    CheckDlgButton(IDC_USE_COLOR, m_options[kColor] == 1 ? BST_CHECKED : BST_UNCHECKED);
    // Reads the Use Color box, so it must come after the box has been set.
    ShowColorButtons();
    CheckDlgButton(IDC_INCLUDE_PROBLEM, m_options[kProblem] == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_INCLUDE_RESOLUTION,
                   m_options[kResolution] == 1 ? BST_CHECKED : BST_UNCHECKED);
    return CDialog::OnInitDialog();
}

void CPrintViewOptionsDlg::ShowColorButtons()
{
    // Hiding the buttons keeps their colours in the options.
    const bool show = IsDlgButtonChecked(IDC_USE_COLOR) == BST_CHECKED;
    for (int id : {IDC_DETAIL_COLOR, IDC_PROBLEM_COLOR, IDC_RESOLUTION_COLOR})
        ShowItem(id, show);
}

// Writes the clicked control's state into the working copy at once; ids not handled here go to the
// base class.
bool CPrintViewOptionsDlg::OnCommand(int id)
{
    const auto checked = [this](int box) {
        return static_cast<uint8_t>(IsDlgButtonChecked(box) == BST_CHECKED ? 1 : 0);
    };
    switch (id) {
    case IDC_LANDSCAPE:
        m_options[kLandscape] = 1;
        return true;
    case IDC_PORTRAIT:
        m_options[kLandscape] = 0;
        return true;
    case IDC_LEGAL:
        m_options[kLegal] = 1;
        return true;
    case IDC_LETTER:
        m_options[kLegal] = 0;
        return true;
    case IDC_PREVIEW:
        m_options[kNoPreview] = checked(IDC_PREVIEW) ? 0 : 1;
        return true;
    case IDC_USE_COLOR:
        m_options[kColor] = checked(IDC_USE_COLOR);
        ShowColorButtons();
        return true;
    case IDC_INCLUDE_PROBLEM:
        m_options[kProblem] = checked(IDC_INCLUDE_PROBLEM);
        return true;
    case IDC_INCLUDE_RESOLUTION:
        m_options[kResolution] = checked(IDC_INCLUDE_RESOLUTION);
        return true;
    default:
        return CDialog::OnCommand(id);
    }
}

// Starts the chooser at the stored colour. An empty answer means it was cancelled, and then bytes
// and button stay as they are.
void CPrintViewOptionsDlg::OnColor(int id)
{
    const int offset = ColorOffset(id);
    if (offset < 0)
        return;
    const std::optional<QColor> chosen
        = qv::ui::AskColor(this, qv::ui::ColorFromColorRef(ColorAt(m_options, offset)));
    if (!chosen)
        return;
    const uint32_t color = qv::ui::ColorRefFromColor(*chosen);
    SetColorAt(m_options, offset, color);
    PaintColorButton(id, color);
}

void CPrintViewOptionsDlg::OnOK()
{
    // Takes the colours from the button properties, which OnInitDialog must have set: a missing
    // property reads as 0, which is black.
    for (int id : {IDC_DETAIL_COLOR, IDC_PROBLEM_COLOR, IDC_RESOLUTION_COLOR})
        SetColorAt(m_options, ColorOffset(id),
                   Item<QPushButton>(id)->property(kColorProperty).toUInt());
    // The whole block goes back, so bytes 18 and 19, which no control here uses, return with the
    // values they came with.
    if (m_pViewDef)
        std::memcpy(m_pViewDef->printOptions, m_options, sizeof m_options);
    CDialog::OnOK();
}
