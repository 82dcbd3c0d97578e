/*
 * Edits one view record in place through g_pEditViewDef, with no separate copy of the values in
 * the controls. For colours and fonts, a click's control id is looked up in the tables below, the
 * row names a field or font slot, and the handler writes it and repaints from the record. Refresh
 * paints colours and fonts, while ShowOptions sets the check boxes and hides the controls of
 * options that are off. OnInitDialog must have accepted a record before a handler runs, and that
 * record must stay in place until the dialog closes, because the handlers rely on the same
 * pointer.
 */
#include "CViewFontsColorsDlg.h"

#include "CViewDefFile.h"
#include "CViewFilter.h"
#include "Cp1252.h"
#include "GdiTypes.h"
#include "UiHost.h"
#include "ViewColourSchemes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

namespace {

using Dlg = CViewFontsColorsDlg;

// Ties a button to a colour by pointer to member, so one row works on whichever record
// g_pEditViewDef names when OnColour or Refresh runs.
struct ColourButton
{
    int id;
    uint32_t ViewColours::*field;
    bool refreshesSamples;
};

// The constructor and Refresh both find these buttons by id, so a row needs a button of that id
// made in the constructor.
constexpr ColourButton kColourButtons[] = {
    {Dlg::IDC_GRID_COLOUR, &ViewColours::crGridLines, false},
    {Dlg::IDC_HEADER_TEXT, &ViewColours::crHeaderText, true},
    {Dlg::IDC_HEADER_BACK, &ViewColours::crHeaderBack, true},
    {Dlg::IDC_LIST_TEXT, &ViewColours::crListText, true},
    {Dlg::IDC_LIST_BACK, &ViewColours::crListBack, true},
    {Dlg::IDC_BAND_BACK, &ViewColours::crBandBack, true},
    {Dlg::IDC_SELECTED_TEXT, &ViewColours::crSelectedText, true},
    {Dlg::IDC_SELECTED_BACK, &ViewColours::crSelectedBack, true},
    {Dlg::IDC_PROBLEM_TEXT, &ViewColours::crProblemText, true},
    {Dlg::IDC_PROBLEM_SELECTED_TEXT, &ViewColours::crSelectedProblemText, true},
};

// The position is the index into acrPriorityText: IDC_PRIORITY3 sits at 2 and edits
// acrPriorityText[2].
constexpr int kPriorityButtons[5]
    = {Dlg::IDC_PRIORITY1, Dlg::IDC_PRIORITY2, Dlg::IDC_PRIORITY3, Dlg::IDC_PRIORITY4,
       Dlg::IDC_PRIORITY5};
// The byte order is 0x00BBGGRR, so 0x0000FF is red, 0x00FFFF yellow and 0x800000 a dark blue.
constexpr uint32_t kDefaultPriorityColours[5] = {0x0000FF, 0x00FFFF, 0x008080, 0x008000, 0x800000};

// Font slots of the definition: 7 headers, 5 rows, 6 problem line.
struct FontButton
{
    int id;
    int slot;
};
constexpr FontButton kFontButtons[] = {
    {Dlg::IDC_HEADER_FONT, 7}, {Dlg::IDC_LIST_FONT, 5}, {Dlg::IDC_PROBLEM_FONT, 6}};

struct Sample
{
    int id;
    uint32_t ViewColours::*text;
    uint32_t ViewColours::*back;
    int fontSlot;
};
// Slot 5 feeds three samples and slot 6 two, so one font choice shows in several places. The
// problem line has no background field here: its samples borrow the list's and the selection's,
// and follow when those change.
constexpr Sample kSamples[] = {
    {Dlg::IDC_HEADER_SAMPLE, &ViewColours::crHeaderText, &ViewColours::crHeaderBack, 7},
    {Dlg::IDC_LIST_SAMPLE, &ViewColours::crListText, &ViewColours::crListBack, 5},
    {Dlg::IDC_BAND_SAMPLE, &ViewColours::crListText, &ViewColours::crBandBack, 5},
    {Dlg::IDC_SELECTED_SAMPLE, &ViewColours::crSelectedText, &ViewColours::crSelectedBack, 5},
    {Dlg::IDC_PROBLEM_SAMPLE, &ViewColours::crProblemText, &ViewColours::crListBack, 6},
    {Dlg::IDC_PROBLEM_SELECTED_SAMPLE, &ViewColours::crSelectedProblemText,
     &ViewColours::crSelectedBack, 6},
};

constexpr int kPresetButtons[5]
    = {Dlg::IDC_PRESET1, Dlg::IDC_PRESET2, Dlg::IDC_PRESET3, Dlg::IDC_PRESET4, Dlg::IDC_PRESET5};

// Slots count from 1 and the array from 0, so the header font in slot 7 is fonts[6]. A slot of 0
// would index before the array.
ViewFontBlock& FontSlot(CViewDef& view, int slot)
{
    return view.fonts[slot - 1];
}

QFont FontOf(const ViewFontBlock& block)
{
    LOGFONT lf;
    static_assert(sizeof lf == sizeof block);
    // The bytes are copied because reading the block through a cast LOGFONT pointer would break
    // the aliasing rules. The size check above keeps the copy within both structures.
    std::memcpy(&lf, &block, sizeof lf);
    return qv::ui::FontFromLogFont(lf);
}

QString ColourStyle(uint32_t colour)
{
    // The caption stays readable on whatever colour the button shows.
    const QColor c = qv::ui::ColorFromColorRef(colour);
    // Lightness runs from 0 to 255. The scheme colour 0xD6FBFF gives about 234 and a black
    // caption; the default 0x800000 gives 64 and a white one.
    return QStringLiteral("background-color: %1; color: %2;")
        .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black"));
}

} // namespace

// Controls are made first and connected last, since Item can only find a button that already
// exists. A new colour or font button needs both a call here and a row in its table; the table
// loops at the end then connect it.
CViewFontsColorsDlg::CViewFontsColorsDlg(QWidget* parent) : CDialog(parent, 330, 250)
{
    setWindowTitle(QStringLiteral("View Fonts And Colors"));
    setObjectName(QStringLiteral("ViewFontsColorsDlg"));
    auto group = [this](int x, int y, int cx, int cy, const char* title, int id = IDC_STATIC) {
        AddControl<QGroupBox>(id, x, y, cx, cy)->setTitle(QString::fromLatin1(title));
    };
    auto check = [this](int id, const char* text, int x, int y, int cx) {
        auto* box = AddControl<QCheckBox>(id, x, y, cx, 10);
        box->setText(QString::fromLatin1(text));
        // The clicked signal does not fire when code sets the check state, so ShowOptions can set
        // the boxes without coming back into OnOption.
        connect(box, &QCheckBox::clicked, this, [this, id] { OnOption(id); });
    };
    auto button = [this](int id, const char* text, int x, int y, int cx = 40) {
        AddButton(id, QString::fromLatin1(text), x, y, cx, 12);
    };
    auto sample = [this](int id, int x, int y) {
        auto* label = AddControl<QLabel>(id, x, y, 50, 12);
        // Without this the label would let its parent show through, and the background colour that
        // Refresh puts into the palette would not be painted.
        label->setAutoFillBackground(true);
        label->setAlignment(Qt::AlignCenter);
    };

    group(7, 4, 316, 28, "Display Options");
    check(IDC_PROBLEM_LINE, "Show Problem Description as second line", 14, 16, 170);
    check(IDC_GRID_LINES, "Show Grid Lines", 190, 16, 70);
    button(IDC_GRID_COLOUR, "Grid", 265, 15);

    group(7, 34, 316, 28, "Column Headers");
    button(IDC_HEADER_FONT, "Font", 14, 46);
    button(IDC_HEADER_TEXT, "Text", 58, 46);
    button(IDC_HEADER_BACK, "Background", 102, 46, 50);
    sample(IDC_HEADER_SAMPLE, 160, 46);

    group(7, 64, 316, 60, "Items in List");
    AddStatic(QStringLiteral("Normal"), 14, 78, 40, 8);
    button(IDC_LIST_FONT, "Font", 58, 76);
    button(IDC_LIST_TEXT, "Text", 102, 76);
    button(IDC_LIST_BACK, "Background", 146, 76, 50);
    sample(IDC_LIST_SAMPLE, 204, 76);
    AddStatic(QStringLiteral("Alternate Band Color"), 14, 93, 80, 8);
    button(IDC_BAND_BACK, "Background", 146, 91, 50);
    sample(IDC_BAND_SAMPLE, 204, 91);
    AddStatic(QStringLiteral("Selected"), 14, 108, 40, 8);
    button(IDC_SELECTED_TEXT, "Text", 102, 106);
    button(IDC_SELECTED_BACK, "Background", 146, 106, 50);
    sample(IDC_SELECTED_SAMPLE, 204, 106);

    group(7, 126, 316, 44, "Problem Description in List", IDC_PROBLEM_GROUP);
    AddControl<QLabel>(IDC_PROBLEM_NORMAL, 14, 140, 40, 8)->setText(QStringLiteral("Normal"));
    button(IDC_PROBLEM_FONT, "Font", 58, 138);
    button(IDC_PROBLEM_TEXT, "Text", 102, 138);
    sample(IDC_PROBLEM_SAMPLE, 204, 138);
    AddControl<QLabel>(IDC_PROBLEM_SELECTED, 14, 155, 40, 8)->setText(QStringLiteral("Selected"));
    button(IDC_PROBLEM_SELECTED_TEXT, "Text", 102, 153);
    sample(IDC_PROBLEM_SELECTED_SAMPLE, 204, 153);

    group(7, 172, 316, 28, "Color Text  By Priority");
    check(IDC_PRIORITY_COLOURS, "Use Priority To Color Text ", 14, 184, 100);
    // The buttons start at 118, 159, 200, 241 and 282. At 39 wide the last ends at 321, just
    // inside the group's edge at 323.
    for (int i = 0; i < 5; ++i)
        button(kPriorityButtons[i], ("Priority " + std::to_string(i + 1)).c_str(), 118 + 41 * i,
               183, 39);

    group(7, 202, 316, 28, "Preset Color Sets", IDC_PRESET_GROUP);
    const char* presets[] = {"Pin Stripes", "Blue Suede", "Liberty", "Traffic Light", "May Day"};
    // The last preset button starts at 194 and ends at 237, which leaves room for the scheme box
    // at 245.
    for (int i = 0; i < 5; ++i)
        button(kPresetButtons[i], presets[i], 14 + 45 * i, 214, 43);
    AddControl<QComboBox>(IDC_SCHEMES, 245, 214, 72, 100);

    AddButton(IDC_RESET, QStringLiteral("Reset"), 7, 234, 50, 14);
    AddButton(IDOK, QStringLiteral("OK"), 163, 234, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 218, 234, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 273, 234, 50, 14);

    // The row is captured by value here and in the loops below, because the handlers run long
    // after the loop variables are gone.
    for (const ColourButton& b : kColourButtons)
        connect(Item<QPushButton>(b.id), &QPushButton::clicked, this, [this, b] { OnColour(b.id); });
    for (int id : kPriorityButtons)
        connect(Item<QPushButton>(id), &QPushButton::clicked, this, [this, id] { OnColour(id); });
    for (const FontButton& f : kFontButtons)
        connect(Item<QPushButton>(f.id), &QPushButton::clicked, this, [this, f] { OnFont(f.id); });
    for (int id : kPresetButtons)
        connect(Item<QPushButton>(id), &QPushButton::clicked, this, [this, id] { OnPreset(id); });
    connect(Item<QPushButton>(IDC_RESET), &QPushButton::clicked, this, [this] { OnReset(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
}

// Returns false and changes nothing when no record is installed. Otherwise the record itself may
// change on opening, before the user has touched a control.
bool CViewFontsColorsDlg::OnInitDialog()
{
    if (!g_pEditViewDef)
        return false;
    CViewDef& view = *g_pEditViewDef;
    // No control of this dialog edits this switch; a zero becomes 1 and other values are kept.
    if (!view.bBandedRows)
        view.bBandedRows = 1;
    auto* schemes = Item<QComboBox>(IDC_SCHEMES);
    schemes->clear();
    schemes->addItem(QStringLiteral("    "));
    // Stops at the empty name that ends the table. With the blank entry in front, a scheme's index
    // in the box is its table index plus one.
    for (const ViewColourScheme& s : kViewColourSchemes) {
        if (!s.szName[0])
            break;
        schemes->addItem(QString::fromLatin1(s.szName));
    }
    schemes->setCurrentIndex(0);
    // Connected only after filling, because adding the first entry already changes the current
    // index and would call OnScheme.
    connect(schemes, &QComboBox::currentIndexChanged, this, [this](int i) { OnScheme(i); });
    uint32_t* priorities = view.colours.acrPriorityText;
    // Five zeros count as never set. If even one colour differs from zero, all five stay, so black
    // remains possible for single priorities.
    if (std::all_of(priorities, priorities + 5, [](uint32_t c) { return c == 0; }))
        std::copy(std::begin(kDefaultPriorityColours), std::end(kDefaultPriorityColours), priorities);
    Refresh();
    ShowOptions();
    return true;
}

// Reads everything back from the record, so it suits a change of one field as well as a whole
// scheme. It leaves the check boxes and visibility to ShowOptions.
void CViewFontsColorsDlg::Refresh()
{
    CViewDef& view = *g_pEditViewDef;
    for (const ColourButton& b : kColourButtons)
        GetDlgItem(b.id)->setStyleSheet(ColourStyle(view.colours.*b.field));
    for (int i = 0; i < 5; ++i)
        GetDlgItem(kPriorityButtons[i])->setStyleSheet(ColourStyle(view.colours.acrPriorityText[i]));
    for (const Sample& s : kSamples) {
        auto* label = Item<QLabel>(s.id);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, qv::ui::ColorFromColorRef(view.colours.*s.text));
        palette.setColor(QPalette::Window, qv::ui::ColorFromColorRef(view.colours.*s.back));
        label->setPalette(palette);
        label->setFont(FontOf(FontSlot(view, s.fontSlot)));
        label->setText(QStringLiteral("Sample"));
    }
}

// The problem group's frame is not in the list below and stays visible when its contents are
// hidden. Hiding a control does not clear its colour or font in the record, so switching the
// option on again brings them back.
void CViewFontsColorsDlg::ShowOptions()
{
    const CViewDef& view = *g_pEditViewDef;
    CheckDlgButton(IDC_PROBLEM_LINE, view.bProblemLine ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_GRID_LINES, view.bGridLines ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PRIORITY_COLOURS, view.bPriorityColours ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {int(IDC_PROBLEM_FONT), int(IDC_PROBLEM_TEXT), int(IDC_PROBLEM_SELECTED_TEXT),
                   int(IDC_PROBLEM_SAMPLE), int(IDC_PROBLEM_SELECTED_SAMPLE),
                   int(IDC_PROBLEM_NORMAL), int(IDC_PROBLEM_SELECTED)})
        ShowItem(id, view.bProblemLine != 0);
    ShowItem(IDC_GRID_COLOUR, view.bGridLines != 0);
    for (int id : kPriorityButtons)
        ShowItem(id, view.bPriorityColours != 0);
}

void CViewFontsColorsDlg::OnOption(int id)
{
    CViewDef& view = *g_pEditViewDef;
    const bool on = IsDlgButtonChecked(id) == BST_CHECKED;
    if (id == IDC_PROBLEM_LINE)
        view.bProblemLine = on;
    else if (id == IDC_GRID_LINES)
        view.bGridLines = on;
    else if (id == IDC_PRIORITY_COLOURS)
        view.bPriorityColours = on;
    // The flag must be written before this call, which reads visibility from the record and not
    // from the box.
    ShowOptions();
}

void CViewFontsColorsDlg::OnFont(int id)
{
    CViewDef& view = *g_pEditViewDef;
    for (const FontButton& f : kFontButtons) {
        if (f.id != id)
            continue;
        ViewFontBlock& block = FontSlot(view, f.slot);
        const std::optional<QFont> chosen = qv::ui::AskFont(this, FontOf(block));
        // A cancelled font choice leaves the block's bytes as they were.
        if (!chosen)
            return;
        const LOGFONT lf = qv::ui::LogFontFromFont(*chosen);
        std::memcpy(&block, &lf, sizeof block);
        Refresh();
    }
}

void CViewFontsColorsDlg::OnColour(int id)
{
    CViewDef& view = *g_pEditViewDef;
    // Points into the record itself, so the choice below is written straight to it. An id found in
    // neither table leaves it null and nothing happens.
    uint32_t* field = nullptr;
    for (const ColourButton& b : kColourButtons)
        if (b.id == id)
            field = &(view.colours.*b.field);
    for (int i = 0; i < 5; ++i)
        if (kPriorityButtons[i] == id)
            field = &view.colours.acrPriorityText[i];
    if (!field)
        return;
    const std::optional<QColor> chosen
        = qv::ui::AskColor(this, qv::ui::ColorFromColorRef(*field));
    if (!chosen)
        return;
    *field = qv::ui::ColorRefFromColor(*chosen);
    Refresh();
}

// Presets are numbered from 1: IDC_PRESET1 at position 0 asks for preset 1.
void CViewFontsColorsDlg::OnPreset(int id)
{
    for (int i = 0; i < 5; ++i)
        if (kPresetButtons[i] == id)
            ApplyColourPreset(&g_pEditViewDef->colours, i + 1);
    Refresh();
}

void CViewFontsColorsDlg::OnScheme(int index)
{
    // Entry 0 is the blank one.
    if (index < 1 || index > static_cast<int>(std::size(kViewColourSchemes)) - 1)
        return;
    // Index 1 is table entry 0, "Colorful", and 6 is "Mocha". Index 7 would reach the empty end
    // entry, which the check above refuses.
    ApplyColourScheme(&g_pEditViewDef->colours, kViewColourSchemes[index - 1]);
    Refresh();
}

void CViewFontsColorsDlg::OnReset()
{
    // Both redraws follow, so whichever fonts, colours or switches this call sets reach the
    // controls.
    CViewDefFile().SetStandardFonts(g_pEditViewDef);
    Refresh();
    ShowOptions();
}
