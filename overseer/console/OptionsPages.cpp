/*
 * Builds the controls of the Options pages and moves values between them and the one shared
 * settings block, g_SystemSettings. A page creates its controls in OnInitDialog and fills them in
 * LoadPage; the pages that can be edited write them back in StorePage, which changes the block in
 * memory and no file. The check box pages share one implementation driven by tables of SwitchRow,
 * and the other pages have their own code. The switch, template, user-defined field and priority
 * pages raise a flag on loading and lower it on storing, so storing one that was not loaded leaves
 * the block alone. The operations and priority pages also correct the block while loading, before
 * anything is stored.
 */
#include "OptionsPages.h"

#include "CEditListCtrl.h"
#include "CRtfEditCtrl.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "LaunchFile.h"
#include "Launcher.h"
#include "SupervisorSwitches.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>
#include <cstring>

using qv::data::CopyField;
using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace qv::overseer {

namespace {

// The control's text cut to `chars` characters, as stored bytes.
std::string Cut(const QString& text, int chars)
{
    // left() returns the whole text when it is shorter than the limit, so no length check is
    // needed: a limit of 5 turns "JSMITH" into "JSMIT" and leaves "AB" as it is.
    return ToCp1252(text.left(chars));
}

// An unsigned 16-bit number typed into an edit; anything that is not a number gives 0.
uint16_t UnsignedOf(const QString& text)
{
    // The parse result and the range are both checked, as toUInt accepts values wider than 16
    // bits: " 14 " gives 14, while an empty text, "-1" and "70000" give 0.
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    return ok && value <= 0xFFFF ? static_cast<uint16_t>(value) : 0;
}

// Creates a one-line edit 12 units high. The limit holds for text set by the program as well as
// for typing, so a caller must pass a length that covers what it later loads.
QLineEdit* AddEdit(CDialog& page, int id, int x, int y, int cx, int maxChars)
{
    auto* edit = page.AddControl<QLineEdit>(id, x, y, cx, 12);
    edit->setMaxLength(maxChars);
    return edit;
}

// Creates a check box 10 units high. The width is part of the clickable area, so callers with
// neighbours to the right pass a smaller one than the default.
QCheckBox* AddCheck(CDialog& page, int id, const QString& text, int x, int y, int cx = 200)
{
    auto* box = page.AddControl<QCheckBox>(id, x, y, cx, 10);
    box->setText(text);
    return box;
}

// Creates a titled frame. Callers add it before the controls it surrounds, because Qt stacks later
// children above earlier ones and the frame would otherwise lie over them. An id is needed just
// where the frame must be found again.
QGroupBox* AddGroup(CDialog& page, const QString& title, int x, int y, int cx, int cy,
                    int id = IDC_STATIC)
{
    auto* group = page.AddControl<QGroupBox>(id, x, y, cx, cy);
    group->setTitle(title);
    return group;
}

// ---- the switch tables

constexpr SwitchRow kOperations[] = {
    {3012, "Use Timer", offsetof(SystemSettings, bUseTimer)},
    {3013, "Use Email", offsetof(SystemSettings, bUseEmail)},
    {3014, "Use Equipment Screens", offsetof(SystemSettings, bUseEquipment)},
    {3015, "Use International Date Formats", offsetof(SystemSettings, bInternationalDates)},
    {3016, "Use International Formats (postal, phone)",
     offsetof(SystemSettings, bInternationalFormats)},
    {3017, "Use Solution Tree", offsetof(SystemSettings, bUseSolutionTree)},
    {3018, "Use Flat Lists", offsetof(SystemSettings, bUseFlatLists)},
    {3019, "Keep Log of Changes", offsetof(SystemSettings, bKeepChangeLog)},
    {3020, "Flag new tickets", offsetof(SystemSettings, bFlagNewTickets)},
    {3021, "Show Message on Ticket Add", offsetof(SystemSettings, bMessageOnTicketAdd)},
    {3022, "Require Resolution Description", offsetof(SystemSettings, bRequireResolution)},
    {3023, "Require Ticket Classification", offsetof(SystemSettings, bRequireClassification)},
    {3024, "Remove \"ADD TICKET\" From Toolbar", offsetof(SystemSettings, bRemoveAddTicket)},
    {3025, "Don't List Records with Status \"X\"", offsetof(SystemSettings, bHideStatusX)},
    {3026, "Set Review Date for Closed Tickets", offsetof(SystemSettings, bReviewClosedTickets)},
    {9350, "Location not Required", offsetof(SystemSettings, bLocationNotRequired)},
};

// These rows carry their own y because the page spreads them over several frames. The inverted
// rows stand for bytes that say "no": bStampNoTime 0 shows "Include Time" ticked, and clearing the
// box stores 1.
constexpr SwitchRow kTicketOptions[] = {
    {3081, "Allow Quick Ticket", offsetof(SystemSettings, bAllowQuickTicket), false, 14, 18},
    {3083, "Always reload Solution Tree", offsetof(SystemSettings, bAlwaysReloadTree), false, 14,
     30},
    {3092, "Add Solution Tree to Flat Lists", offsetof(SystemSettings, bTreeInFlatLists), false, 14,
     42},
    {3082, "Use Spell Checker", offsetof(SystemSettings, bUseSpellChecker), false, 14, 54},
    {3085, "Use Thesaurus", offsetof(SystemSettings, bUseThesaurus), false, 14, 66},
    {3086, "Auto Assign on Add", offsetof(SystemSettings, bAutoAssignOnAdd), false, 14, 78},
    {3093, "New Line Before", offsetof(SystemSettings, bStampNoLineBefore), true, 14, 114},
    {3094, "New Line After", offsetof(SystemSettings, bStampNoLineAfter), true, 14, 126},
    {3095, "Include Time", offsetof(SystemSettings, bStampNoTime), true, 14, 138},
    {3084, "Default to Assigned Tech", offsetof(SystemSettings, bNotDefaultAssignedTech), true, 157,
     114},
};

// Rows without a y are stacked by CSwitchPage::OnInitDialog in table order, so moving a row here
// moves its box on the page. The id and the offset stay together and are unaffected by the order.
constexpr SwitchRow kUserOptions[] = {
    {3126, "Display User's Product List", offsetof(SystemSettings, bUserProductList)},
    {3127, "Display User's Address", offsetof(SystemSettings, bUserAddress)},
    {3128, "Use Picture", offsetof(SystemSettings, bUsePicture)},
    {3129, "Use User Map", offsetof(SystemSettings, bUseUserMap)},
};

// The page keeps a span over this table and not a copy, so the table must live as long as the
// page; as a namespace constant it does.
constexpr SwitchRow kLocationOptions[] = {
    {3132, "Display Location's Product List", offsetof(SystemSettings, bLocationProductList)},
    {3133, "Display Company Name On Lists", offsetof(SystemSettings, bCompanyNameOnLists)},
    {3135, "Use Location Map", offsetof(SystemSettings, bUseLocationMap)},
};

// The two rows at x 26 are indented under "Auto-assign Equipment Numbers", and
// CEquipmentOptionsPage shows them just while that box is ticked. Their ids are repeated in
// OnAutoAssignClicked and must change together with it.
constexpr SwitchRow kEquipmentOptions[] = {
    {3138, "Auto-assign Equipment Numbers", offsetof(SystemSettings, bAutoEquipmentNumbers)},
    {3900, "Assign By Model", offsetof(SystemSettings, bAssignByModel), false, 26},
    {3901, "Assign By Type", offsetof(SystemSettings, bAssignByType), false, 26},
    {3139, "Use Equipment History", offsetof(SystemSettings, bUseEquipmentHistory)},
};

// The five radio buttons take consecutive ids, 3087 to 3091, so a button's id minus this one is
// the tab number kept in nInitialTicketTab. 3092 already belongs to a check box, so a sixth button
// would collide with it.
constexpr int kFirstTabRadio = 3087;
// The position in this list is the stored value: "Resolution" is 0 and "Other" is 4. Reordering
// the names would change the meaning of settings already saved.
constexpr const char* kTabNames[] = {"Resolution", "Equipment", "Attachments", "Billing", "Other"};

} // namespace

// ---- switch pages

CSwitchPage::CSwitchPage(int templateId, const QString& group, std::span<const SwitchRow> rows,
                         int helpContext, const char* helpTopic, QWidget* parent)
    : CSAPrefsSubDlg(templateId, parent), m_strGroup(group), m_rows(rows),
      m_nHelpContext(helpContext), m_pszHelpTopic(helpTopic)
{ }

// Views the settings block as bytes, so that an offset from a table row reaches its field without
// code for each switch. The offset must be that of a one-byte field, since callers read and write
// exactly one byte through the reference.
uint8_t& CSwitchPage::Byte(size_t offset)
{
    return reinterpret_cast<uint8_t*>(&g_SystemSettings)[offset];
}

// Lays out one box per table row. A page that draws its own frames passes no group title and calls
// this after adding them.
bool CSwitchPage::OnInitDialog()
{
    // Rows without a place of their own stand one under another, 12 units apart.
    int y = 18;
    // The frame grows with the table: four rows give a height of 16 + 48 = 64 units.
    if (!m_strGroup.isEmpty())
        AddGroup(*this, m_strGroup, 7, 7, 278, 16 + 12 * static_cast<int>(m_rows.size()));
    for (const SwitchRow& row : m_rows) {
        // A y of 0 means "below the previous row". The running position continues from whichever
        // row came last, placed or not, so the equipment rows land at 18, 30, 42 and 54.
        const int at = row.y ? row.y : y;
        // The width shrinks by the indent, which keeps the right edge at 281 for each row.
        AddCheck(*this, row.id, QString::fromLatin1(row.label), row.x, at, 281 - row.x);
        y = at + 12;
    }
    return true;
}

// Ticks each box from its byte. A nonzero byte counts as on, and the comparison with the row's
// inverted flag turns the result round where needed: byte 0 with inverted set gives a ticked box.
int CSwitchPage::LoadPage(const QString& /*topic*/)
{
    m_bLoaded = true;
    for (const SwitchRow& row : m_rows)
        CheckDlgButton(row.id,
                       (Byte(row.offset) != 0) != row.inverted ? BST_CHECKED : BST_UNCHECKED);
    return 1;
}

// Writes each box back as exactly 0 or 1, so a byte that held another nonzero value becomes 1 even
// when the user touched nothing. It mirrors the comparison in LoadPage; changing one without the
// other would flip the inverted switches at each store.
int CSwitchPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    // Lowering the flag makes a second store do nothing until the page is loaded again, so old
    // boxes cannot overwrite bytes that were changed in between.
    m_bLoaded = false;
    for (const SwitchRow& row : m_rows) {
        const bool ticked = IsDlgButtonChecked(row.id) == BST_CHECKED;
        Byte(row.offset) = ticked != row.inverted ? 1 : 0;
    }
    return 1;
}

void CSwitchPage::OnPageHelp()
{
    ShowHelp(this, m_nHelpContext, QString::fromLatin1(m_pszHelpTopic));
}

COperationsPage::COperationsPage(QWidget* parent)
    : CSwitchPage(135, QStringLiteral("Operations"), kOperations, 12032,
                  "lHelp_SUPER_GenOpts_General", parent)
{ }

// Corrects the block itself and not just the boxes, so the change is there even if the page is
// never stored.
int COperationsPage::LoadPage(const QString& topic)
{
    // One of the two sources of the classification lists is always on.
    if (g_SystemSettings.bUseSolutionTree == 0 && g_SystemSettings.bUseFlatLists == 0)
        g_SystemSettings.bUseFlatLists = 1;
    // The base loads after the correction, so the "Use Flat Lists" box already shows the corrected
    // byte.
    return CSwitchPage::LoadPage(topic);
}

CTicketOptionsPage::CTicketOptionsPage(QWidget* parent)
    : CSwitchPage(141, QString(), kTicketOptions, 12038, "lHelp_SUPER_DlgOpt_Tickets", parent)
{ }

// Adds its four frames first and then lets the base place the boxes at the coordinates of
// kTicketOptions. The frame sizes here and the y values there belong together.
bool CTicketOptionsPage::OnInitDialog()
{
    AddGroup(*this, QStringLiteral("Ticket"), 7, 7, 278, 86);
    AddGroup(*this, QStringLiteral("Log Stamp"), 7, 100, 138, 52);
    AddGroup(*this, QStringLiteral("Log Stamp Change"), 150, 100, 135, 52);
    AddGroup(*this, QStringLiteral("Initial Tab for New Tickets"), 7, 160, 278, 32);
    CSwitchPage::OnInitDialog();
    // Places and widths in dialog units, by the length of each caption.
    constexpr int kTabX[] = {14, 68, 124, 190, 234};
    // Each width ends before the next button's x: 14 + 52 = 66 against 68, and 190 + 42 = 232
    // against 234. A longer caption needs both arrays adjusted.
    constexpr int kTabWidth[] = {52, 54, 64, 42, 42};
    for (int i = 0; i < 5; ++i) {
        auto* radio = AddControl<QRadioButton>(kFirstTabRadio + i, kTabX[i], 174, kTabWidth[i], 10);
        radio->setText(QString::fromLatin1(kTabNames[i]));
    }
    return true;
}

// Loads the switches through the base, then sets the radio buttons from the stored tab number.
int CTicketOptionsPage::LoadPage(const QString& topic)
{
    CSwitchPage::LoadPage(topic);
    // A value above 4 selects no button; the radio buttons are exclusive only while one is on.
    const int tab = g_SystemSettings.nInitialTicketTab;
    for (int i = 0; i < 5; ++i) {
        auto* radio = Item<QRadioButton>(kFirstTabRadio + i);
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted
        // around setChecked. Without this, loading a value above 4 after a valid one would leave
        // the old button on.
        radio->setAutoExclusive(false);
        radio->setChecked(i == tab);
        radio->setAutoExclusive(true);
    }
    return 1;
}

// The flag is tested here as well as in the base, because the base lowers it and returns 1 in both
// cases; after that call it is too late to tell whether the page was loaded.
int CTicketOptionsPage::StorePage(int reason)
{
    if (!m_bLoaded)
        return 1;
    CSwitchPage::StorePage(reason);
    // With no button on, the loop ends without writing and the stored tab number stays as it was,
    // including a value above 4.
    for (int i = 0; i < 5; ++i)
        if (IsDlgButtonChecked(kFirstTabRadio + i) == BST_CHECKED) {
            g_SystemSettings.nInitialTicketTab = static_cast<uint8_t>(i);
            break;
        }
    return 1;
}

CUserOptionsPage::CUserOptionsPage(QWidget* parent)
    : CSwitchPage(143, QStringLiteral("User"), kUserOptions, 12035, "lHelp_SUPER_DlgOpt_Users",
                  parent)
{ }

CLocationOptionsPage::CLocationOptionsPage(QWidget* parent)
    : CSwitchPage(144, QStringLiteral("Location"), kLocationOptions, 12036,
                  "lHelp_SUPER_DlgOpt_Locs", parent)
{ }

CEquipmentOptionsPage::CEquipmentOptionsPage(QWidget* parent)
    : CSwitchPage(145, QStringLiteral("Equipment"), kEquipmentOptions, 12039,
                  "lHelp_SUPER_DlgOpt_Equip", parent)
{ }

// The base must run first, since it creates the box 3138 that the signal is connected to.
bool CEquipmentOptionsPage::OnInitDialog()
{
    CSwitchPage::OnInitDialog();
    connect(Item<QCheckBox>(3138), &QCheckBox::clicked, this,
            &CEquipmentOptionsPage::OnAutoAssignClicked);
    return true;
}

// Fills the boxes, then brings the two dependent ones in line with the loaded state.
int CEquipmentOptionsPage::LoadPage(const QString& topic)
{
    CSwitchPage::LoadPage(topic);
    // Qt sends clicked for a user's click and not when a box is set by the program, so loading has
    // to call the handler itself.
    OnAutoAssignClicked();
    return 1;
}

// Shows and enables 3900 and 3901 to match box 3138. It reads the box and not the settings, so it
// follows a change that has not been stored yet.
void CEquipmentOptionsPage::OnAutoAssignClicked()
{
    // Hidden boxes keep their state and are stored all the same.
    const bool on = IsDlgButtonChecked(3138) == BST_CHECKED;
    for (int id : {3900, 3901}) {
        ShowItem(id, on);
        EnableItem(id, on);
    }
}

// ---- templates

namespace {

// One template choice: its caption, the ids of its combo box and Edit button, and the file
// extension that selects its files.
struct TemplateRow
{
    const char* label;
    int combo;
    int edit;
    const char* extension;
};

// The kind number is the position in this table plus one, so kind 1 is "Ticket" and kind 7 is "On
// Ticket Add". The first six rows must stay print templates and the last five e-mail templates,
// because the code splits them at 6.
constexpr TemplateRow kTemplates[] = {
    {"Ticket", 3030, 9226, "TPT"},
    {"User", 3031, 1097, "TPU"},
    {"Location", 3032, 1102, "TPL"},
    {"Technician", 3033, 1110, "TPH"},
    {"Equipment", 3034, 1122, "TPE"},
    {"Vendor", 3035, 1126, "TPV"},
    {"On Ticket Add", 3036, 3037, "TES"},
    {"On Ticket Close", 3038, 3039, "TES"},
    {"On Ticket Update", 3040, 3041, "TES"},
    {"On Ticket Set/Change Review Date", 3042, 3043, "TES"},
    {"Email Send", 3044, 3045, "TES"},
};

// The settings field of a kind (1-11).
char* TemplateField(int kind)
{
    // Follows the order of rows 7 to 11 of kTemplates: kind 8 gives kEmail[1], the ticket close
    // template. A row moved in one list must be moved in the other, or a choice would be saved in
    // another kind's field.
    static constexpr EmailTemplateKind kEmail[] = {
        kEmailTicketAdd, kEmailTicketClose, kEmailTicketUpdate, kEmailReviewDate, kEmailSendTicket};
    // The kind is not checked beyond this split, so callers must keep it within 1 to 11.
    if (kind >= 1 && kind <= 6)
        return g_SystemSettings.aszPrintTemplate[kind - 1];
    return g_SystemSettings.aszEmailTemplates[kEmail[kind - 7]];
}

} // namespace

CTemplatesPage::CTemplatesPage(QWidget* parent) : CSAPrefsSubDlg(136, parent) { }

// Creates the eleven rows from kTemplates, print templates in the upper frame and e-mail templates
// in the lower one.
bool CTemplatesPage::OnInitDialog()
{
    AddGroup(*this, QStringLiteral("Print Templates"), 7, 7, 278, 112);
    AddGroup(*this, QStringLiteral("Email Templates"), 7, 124, 278, 136, 3750);
    for (int kind = 1; kind <= 11; ++kind) {
        const TemplateRow& row = kTemplates[kind - 1];
        const bool print = kind <= 6;
        // Both groups use steps of 16 units: kind 1 stands at 20, kind 6 at 100, kind 7 at 138 and
        // kind 11 at 202.
        const int y = print ? 20 + 16 * (kind - 1) : 138 + 16 * (kind - 7);
        const int labelWidth = print ? 52 : 128;
        AddStatic(QString::fromLatin1(row.label), 14, y + 2, labelWidth, 8,
                  print ? IDC_STATIC : 3751 + kind - 7);
        // The label width is added to x and taken from the width, so the combos of both groups end
        // at 232, just before the Edit buttons at 236.
        auto* combo = AddControl<QComboBox>(row.combo, 16 + labelWidth, y, 216 - labelWidth, 60);
        combo->setEditable(false);
        auto* edit = AddButton(row.edit, QStringLiteral("Edit"), 236, y, 42, 13);
        // The kind and the combo id are captured by value, as the loop variable and the row
        // reference are gone when the button is clicked.
        connect(edit, &QPushButton::clicked, this,
                [this, kind, id = row.combo] { EditTemplate(kind, id); });
    }
    // The print-e-mail row and the new print template button are part of the page but unused.
    AddStatic(QStringLiteral("Print Email"), 14, 220, 52, 8, 3756)->hide();
    AddControl<QComboBox>(3046, 126, 218, 106, 60)->hide();
    AddButton(9228, QStringLiteral("Create New Print Template"), 14, 240, 120, 14)->hide();
    auto* create = AddButton(3047, QStringLiteral("Create New Email Template"), 14, 226, 120, 14);
    connect(create, &QPushButton::clicked, this, &CTemplatesPage::OnCreateEmailTemplate);
    return true;
}

// Lists the REPORTS files that have the kind's extension and selects the one in the settings. The
// five e-mail kinds share the extension TES, so their combos offer the same files.
void CTemplatesPage::FillTemplateCombo(int kind, int comboId)
{
    auto* combo = Item<QComboBox>(comboId);
    if (!combo)
        return;
    combo->clear();
    const QString extension = QString::fromLatin1(kTemplates[kind - 1].extension);
    QStringList names;
    const QDir folder(FromCp1252(HostDataPath("REPORTS")));
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
        const QString name = file.fileName();
        // The limit is counted in stored bytes: "LONGNAME.TPT" is 8 + 1 + 3 = 12 and just fits. A
        // longer name is not offered, because the settings field has 13 bytes including the
        // terminator.
        if (file.suffix().compare(extension, Qt::CaseInsensitive) == 0 && !name.isEmpty()
            && ToCp1252(name).size() <= 12)
            names << name;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    combo->addItems(names);
    // The cast gives the plain pointer its array size back, so that FixedText knows the field's
    // bounds. It holds only while each template field is 13 bytes long.
    const QString stored
        = FromCp1252(FixedText(*reinterpret_cast<char(*)[13]>(TemplateField(kind))));
    // The first file is the fallback when nothing is stored or the stored file is no longer
    // listed; with no files at all the combo gets no selection.
    int selected = 0;
    for (int i = 0; i < names.size(); ++i)
        if (!stored.isEmpty() && names[i].compare(stored, Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    combo->setCurrentIndex(names.isEmpty() ? -1 : selected);
}

int CTemplatesPage::LoadPage(const QString& /*topic*/)
{
    m_bLoaded = true;
    for (int kind = 1; kind <= 11; ++kind)
        FillTemplateCombo(kind, kTemplates[kind - 1].combo);
    return 1;
}

// Copies the name shown in each combo to its settings field, including a fallback that
// FillTemplateCombo selected.
int CTemplatesPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    m_bLoaded = false;
    for (int kind = 1; kind <= 11; ++kind)
        CopyField(*reinterpret_cast<char(*)[13]>(TemplateField(kind)),
                  Cut(GetDlgItemText(kTemplates[kind - 1].combo), 12));
    return 1;
}

// Opens the file chosen in the combo at this moment, whether or not the choice has been stored.
// Nothing happens when the combo is empty, the name is not a plain file name or the file does not
// exist.
void CTemplatesPage::EditTemplate(int kind, int comboId)
{
    const QString name = GetDlgItemText(comboId);
    if (name.isEmpty() || !IsPlainFileName(ToCp1252(name)))
        return;
    const QString path = FromCp1252(HostDataPath("REPORTS\\" + ToCp1252(name)));
    const QString folder = FromCp1252(HostDataPath("REPORTS"));
    if (!QFileInfo(path).isFile())
        return;
    if (kind <= 6) {
        // The user's text editor, else the desktop's program for the file; the path is one
        // argument, never part of a command text.
        QStringList command = qv::os::UserEditorCommand();
        if (command.isEmpty()) {
            qv::ui::LaunchFileWithArguments(path, {}, folder);
            return;
        }
        // The first element is the program and the rest are its own arguments, with the file added
        // last: {"editor", "-n"} runs "editor" with "-n" and the path.
        const QString program = command.takeFirst();
        command << path;
        qv::ui::LaunchFileWithArguments(program, command, folder);
        return;
    }
    LaunchProgram(kProgramTemplateEditor, ToCp1252(path));
}

void CTemplatesPage::OnCreateEmailTemplate()
{
    LaunchProgram(kProgramTemplateEditor, "");
}

void CTemplatesPage::OnPageHelp()
{
    ShowHelp(this, 12033, QStringLiteral("lHelp_SUPER_GenOpts_Templates"));
}

// ---- description pages

CDescriptionPage::CDescriptionPage(QWidget* parent) : CSAPrefsSubDlg(133, parent) { }

// The text control is created here and used by LoadPage without a null check, so this must run
// before the page is loaded.
bool CDescriptionPage::OnInitDialog()
{
    m_pText = AddControl<CRtfEditCtrl>(IDC_DESCRIPTION, 17, 16, 258, 224);
    m_pText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return true;
}

// Shows the file of the docs folder that the topic names. If it cannot be opened, the text stays
// empty and the control is cleared, so the previous topic does not remain visible.
int CDescriptionPage::LoadPage(const QString& topic)
{
    QFile file(FromCp1252(HostDataPath("docs\\" + ToCp1252(topic))));
    std::string text;
    if (file.open(QIODevice::ReadOnly)) {
        // Reads at most kMaxBytes; the rest of a longer file is not shown.
        const QByteArray bytes = file.read(kMaxBytes);
        text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    m_pText->clear();
    m_pText->StreamFromString(text);
    return 1;
}

// Fills the page from top to bottom between two panel colours. The gradient is built from the
// current height at each paint, so it follows a change of size.
void CDescriptionPage::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, g_PanelColours.descriptionFirst);
    gradient.setColorAt(1, g_PanelColours.descriptionSecond);
    painter.fillRect(rect(), gradient);
}

// ---- user-defined fields

CUDFListDlg::CUDFListDlg(const QString& title, const char (&values)[10][21], QWidget* parent)
    : CDialog(parent, 162, 197), m_strTitle(title)
{
    setObjectName(QStringLiteral("UDFListDlg"));
    // The dialog edits its own copy of the 10 by 21 bytes, so cancelling leaves the caller's
    // values untouched.
    std::memcpy(m_aszValues, values, sizeof m_aszValues);
}

// Shows the used values as list items. Empty slots are skipped, so values stored with gaps appear
// one after another.
bool CUDFListDlg::OnInitDialog()
{
    setWindowTitle(m_strTitle);
    AddStatic(QStringLiteral("10 items; 20 characters each"), 7, 7, 148, 8);
    m_pList = AddControl<CEditListCtrl>(IDC_LIST, 7, 18, 148, 152);
    m_pList->SetTitle(QStringLiteral("List Box Items:"));
    m_pList->SetMaxTextLength(20);
    for (const auto& value : m_aszValues)
        if (value[0])
            m_pList->AddItem(FromCp1252(FixedText(value)));
    AddButton(IDOK, QStringLiteral("OK"), 26, 176, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 86, 176, 50, 14);
    m_pList->setFocus(Qt::OtherFocusReason);
    return true;
}

// Rebuilds the array from the list and closes with IDOK. The caller then takes the result from
// m_aszValues.
void CUDFListDlg::OnOK()
{
    // Clearing first removes the values of items that were deleted or shortened, as the loop
    // writes just the slots that have text.
    std::memset(m_aszValues, 0, sizeof m_aszValues);
    const QStringList items = m_pList->Items();
    // The message does not stop the dialog from closing: with 12 items the first ten are kept and
    // the last two are dropped.
    if (items.size() > 10)
        MessageBox(this, QStringLiteral("Maximum exceeded"), QString(), MB_ICONSTOP);
    for (int i = 0; i < 10 && i < items.size(); ++i)
        if (!items[i].isEmpty())
            CopyField(m_aszValues[i], Cut(items[i], 20));
    EndDialog(IDOK);
}

CUDFPage::CUDFPage(int kind, QWidget* parent) : CSAPrefsSubDlg(139, parent), m_nKind(kind) { }

// Maps the record kind to its block in the settings. A kind outside 2 to 6 gives the ticket block,
// which is how kind 1 is handled.
UDFLabelBlock& CUDFPage::Block(int kind)
{
    switch (kind) {
    case 2:
        return g_SystemSettings.udfUser;
    case 3:
        return g_SystemSettings.udfLocation;
    case 4:
        return g_SystemSettings.udfTechnician;
    case 5:
        return g_SystemSettings.udfEquipment;
    case 6:
        return g_SystemSettings.udfVendor;
    default:
        return g_SystemSettings.udfTicket;
    }
}

namespace {

// The fourteen captions of a block in the order of the edits 3400-3413.
std::array<char (*)[21], 14> Captions(UDFLabelBlock& block)
{
    // The pointers lead into the block that was passed in, so writing through them changes it, and
    // they are valid only as long as it is. Index 10 and 11 must stay the list captions, because
    // the edits 3410 and 3411 are treated as such.
    return {&block.aszText[0], &block.aszText[1], &block.aszText[2], &block.aszText[3],
            &block.aszText[4], &block.aszText[5], &block.aszText[6], &block.aszDate[0],
            &block.aszDate[1], &block.aszDate[2], &block.szList1,    &block.szList2,
            &block.szCheck1,   &block.szCheck2};
}

// Runs parallel to Captions: the label at an index must describe the field at the same index.
constexpr const char* kUdfLabels[]
    = {"String 1", "String 2", "String 3", "String 4",   "String 5",   "String 6", "String 7",
       "Date 1",   "Date 2",   "Date 3",   "List Box 1", "List Box 2", "Check 1",  "Check 2"};

} // namespace

// Creates fourteen rows 17 units apart, with an Edit List button beside the two list captions.
bool CUDFPage::OnInitDialog()
{
    for (int i = 0; i < 14; ++i) {
        const int y = 10 + 17 * i;
        AddStatic(QString::fromLatin1(kUdfLabels[i]), 14, y + 2, 60, 8);
        auto* edit = AddEdit(*this, IDC_FIRST_CAPTION + i, 78, y, 120, 20);
        // Just the two list captions, at i 10 and 11, are watched: typing or clearing one shows or
        // hides its button at once.
        if (IDC_FIRST_CAPTION + i == IDC_LIST1 || IDC_FIRST_CAPTION + i == IDC_LIST2)
            connect(edit, &QLineEdit::textChanged, this, &CUDFPage::UpdateEditListButtons);
    }
    auto* list1 = AddButton(IDC_EDIT_LIST1, QStringLiteral("Edit List"), 204, 10 + 17 * 10, 50, 13);
    auto* list2 = AddButton(IDC_EDIT_LIST2, QStringLiteral("Edit List"), 204, 10 + 17 * 11, 50, 13);
    connect(list1, &QPushButton::clicked, this, [this] { EditList(1); });
    connect(list2, &QPushButton::clicked, this, [this] { EditList(2); });
    // The captions are still empty here and have sent no signal, so the buttons are hidden by this
    // call.
    UpdateEditListButtons();
    return true;
}

int CUDFPage::LoadPage(const QString& /*topic*/)
{
    m_bLoaded = true;
    // Captions and list values are edited in this copy, and loading again discards whatever was
    // not stored.
    m_work = Block(m_nKind);
    const auto captions = Captions(m_work);
    for (int i = 0; i < 14; ++i) {
        SetDlgItemText(IDC_FIRST_CAPTION + i, FromCp1252(FixedText(*captions[i])));
        Item<QLineEdit>(IDC_FIRST_CAPTION + i)->setMaxLength(20);
    }
    UpdateEditListButtons();
    return 1;
}

// Takes the captions from the edits into the working copy, which already holds the changes from
// the list editor, and then replaces the whole block in one assignment.
int CUDFPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    m_bLoaded = false;
    const auto captions = Captions(m_work);
    for (int i = 0; i < 14; ++i)
        CopyField(*captions[i], Cut(GetDlgItemText(IDC_FIRST_CAPTION + i), 20));
    Block(m_nKind) = m_work;
    return 1;
}

// A list without a caption counts as unused, so its values cannot be edited. They are not erased
// and can be reached again once a caption is typed.
void CUDFPage::UpdateEditListButtons()
{
    const bool one = !GetDlgItemText(IDC_LIST1).isEmpty();
    const bool two = !GetDlgItemText(IDC_LIST2).isEmpty();
    ShowItem(IDC_EDIT_LIST1, one);
    EnableItem(IDC_EDIT_LIST1, one);
    ShowItem(IDC_EDIT_LIST2, two);
    EnableItem(IDC_EDIT_LIST2, two);
}

void CUDFPage::EditList(int list)
{
    // A reference into the working copy, so an accepted edit reaches the settings when the page is
    // stored and not before.
    auto& values = list == 1 ? m_work.aszList1Values : m_work.aszList2Values;
    CUDFListDlg dialog(list == 1 ? QStringLiteral("User Defined List 1")
                                 : QStringLiteral("User Defined List 2"),
                       values, this);
    // The replacement runner, when set, must return IDOK for the values to be taken over, just as
    // the modal run does.
    const int result = m_runListDialog ? m_runListDialog(dialog) : dialog.DoModal();
    if (result == IDOK)
        std::memcpy(values, dialog.m_aszValues, sizeof values);
}

void CUDFPage::OnPageHelp()
{
    ShowHelp(this, 12051, QStringLiteral("lHelp_SUPER_UDF"));
}

// ---- user-entered tickets

CUserTicketsPage::CUserTicketsPage(QWidget* parent) : CSAPrefsSubDlg(138, parent) { }

bool CUserTicketsPage::OnInitDialog()
{
    auto* box = AddCheck(*this, IDC_USER_FILES, QStringLiteral("User can file tickets"), 14, 14);
    AddStatic(QStringLiteral("Technician assigned to user generated tickets"), 14, 36, 250, 8,
              IDC_TECH_LABEL);
    AddControl<QComboBox>(IDC_TECH, 14, 48, 200, 100);
    AddStatic(QStringLiteral("Directory for User-entered tickets"), 14, 72, 250, 8, IDC_DIR_LABEL);
    AddEdit(*this, IDC_DIRECTORY, 14, 84, 264, 259);
    connect(box, &QCheckBox::clicked, this, &CUserTicketsPage::OnUserFilesClicked);
    return true;
}

// Fills from the settings and not from what the page shows, so calling it replaces a directory
// that was typed but not stored.
void CUserTicketsPage::FillControls()
{
    FillTechnicianComboWnd(GetDlgItem(IDC_TECH), FixedText(g_SystemSettings.achHelpRequestTech), 1,
                           0, 0, 0, 1);
    SetDlgItemText(IDC_DIRECTORY, FromCp1252(FixedText(g_SystemSettings.szHelpRequestDir)));
}

void CUserTicketsPage::ShowControls(bool show)
{
    for (int id : {IDC_TECH_LABEL, IDC_TECH, IDC_DIR_LABEL, IDC_DIRECTORY})
        ShowItem(id, show);
}

int CUserTicketsPage::LoadPage(const QString& /*topic*/)
{
    // Just 'Y' counts as on; any other value, zero included, shows the box cleared and is stored
    // as 'N'.
    const bool on = g_SystemSettings.cUserCanFileTickets == 'Y';
    CheckDlgButton(IDC_USER_FILES, on ? BST_CHECKED : BST_UNCHECKED);
    // With the feature off the stored technician and directory still fill the hidden controls,
    // so that storing the page keeps them.
    FillControls();
    ShowControls(on);
    return 1;
}

// Ticking the box brings back the stored technician and directory; clearing it hides the controls
// and leaves their contents.
void CUserTicketsPage::OnUserFilesClicked()
{
    const bool on = IsDlgButtonChecked(IDC_USER_FILES) == BST_CHECKED;
    if (on)
        FillControls();
    ShowControls(on);
}

// Stores the technician and the directory even while their controls are hidden.
int CUserTicketsPage::StorePage(int /*reason*/)
{
    g_SystemSettings.cUserCanFileTickets
        = IsDlgButtonChecked(IDC_USER_FILES) == BST_CHECKED ? 'Y' : 'N';
    auto* combo = Item<QComboBox>(IDC_TECH);
    const QString entry = combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex())
                                                     : combo->currentText();
    // The field is cleared first, so a short id leaves nothing of a longer one behind, and an
    // entry that starts with "* " is stored as no technician.
    std::memset(g_SystemSettings.achHelpRequestTech, 0, sizeof g_SystemSettings.achHelpRequestTech);
    if (!entry.startsWith(QStringLiteral("* "))) {
        // The id is the text before the first space, at most five characters: "JSMIT John" gives
        // "JSMIT". The copy adds no terminator, so the field must be read by its length, as
        // FixedText does in FillControls.
        const std::string id = Cut(entry.section(QLatin1Char(' '), 0, 0), 5);
        std::memcpy(g_SystemSettings.achHelpRequestTech, id.data(), std::min<size_t>(id.size(), 5));
    }
    CopyField(g_SystemSettings.szHelpRequestDir, Cut(GetDlgItemText(IDC_DIRECTORY), 259));
    return 1;
}

void CUserTicketsPage::OnPageHelp()
{
    ShowHelp(this, 12034, QStringLiteral("lHelp_SUPER_GenOpts_UTicks"));
}

// ---- priorities

CPriorityPage::CPriorityPage(int index, QWidget* parent)
    : CSAPrefsSubDlg(160, parent), m_nIndex(index)
{ }

// Creates the escalation controls too, though LoadPage hides them, because LoadPage and StorePage
// use most of them by id.
bool CPriorityPage::OnInitDialog()
{
    AddStatic(QStringLiteral("Code:"), 14, 16, 44, 8);
    AddStatic(QString(), 62, 16, 30, 8, IDC_CODE);
    AddStatic(QStringLiteral("Description:"), 14, 34, 44, 8);
    AddControl<QLineEdit>(IDC_NAME, 62, 32, 120, 12); // longer names are cut when stored
    AddStatic(QString(), 14, 54, 260, 8, IDC_DAYS_TEXT);
    AddEdit(*this, IDC_DAYS, 14, 66, 30, 3);
    AddCheck(*this, IDC_ESCALATE, QStringLiteral("Escalate"), 14, 92, 80);
    AddStatic(QStringLiteral("Days"), 14, 108, 30, 8, IDC_DAYS_LABEL);
    AddEdit(*this, IDC_ESC_DAYS, 46, 106, 30, 3);
    AddStatic(QStringLiteral("Hours"), 84, 108, 30, 8, IDC_HOURS_LABEL);
    AddEdit(*this, IDC_ESC_HOURS, 116, 106, 30, 3);
    AddCheck(*this, IDC_EMAIL, QStringLiteral("Email"), 14, 126, 60);
    AddEdit(*this, IDC_EMAIL_TEXT, 76, 124, 200, 99);
    AddCheck(*this, IDC_REASSIGN, QStringLiteral("Reassign"), 14, 144, 60);
    AddControl<QComboBox>(IDC_REASSIGN_TECH, 76, 142, 120, 100);
    AddCheck(*this, IDC_DISPLAY, QStringLiteral("Display"), 14, 162, 60);
    ShowItem(IDC_ESCALATE, false);
    CheckDlgButton(IDC_ESCALATE, BST_UNCHECKED);
    return true;
}

// Fills the page from two records with the same index, the priority and its rule, so the two
// arrays must be kept in the same order.
int CPriorityPage::LoadPage(const QString& /*topic*/)
{
    m_bLoaded = true;
    PriorityRecord& p = g_SystemSettings.aPriorities[m_nIndex];
    PriorityRuleRecord& rule = g_SystemSettings.aPriorityRules[m_nIndex];
    SetDlgItemText(IDC_NAME, FromCp1252(FixedText(p.szDescription)));
    // The code is a single character without a terminator, so the view gets its length explicitly:
    // 1 for a code and 0 when the byte is zero. The code is shown but never stored by this page.
    SetDlgItemText(IDC_CODE, FromCp1252(std::string_view(&p.cCode, p.cCode ? 1 : 0)));
    SetDlgItemText(IDC_DAYS, QString::number(p.wExceptionDays));
    SetDlgItemText(IDC_ESC_DAYS, QString::number(rule.wDays));
    SetDlgItemText(IDC_ESC_HOURS, QString::number(rule.wHours));
    CheckDlgButton(IDC_EMAIL, rule.bEmail ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_REASSIGN, rule.bReassign ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DISPLAY, rule.bDisplay ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_EMAIL_TEXT, FromCp1252(FixedText(rule.szEmailText)));
    // Escalation is not offered: showing the page switches it off for this priority.
    rule.bEscalate = 0;
    SetDlgItemText(IDC_DAYS_TEXT, QStringLiteral("Days until a Ticket is listed as an Exception."));
    ShowItem(IDC_DAYS);
    ShowItem(IDC_DAYS_TEXT);
    for (int id : {IDC_DAYS_LABEL, IDC_HOURS_LABEL, IDC_ESC_DAYS, IDC_ESC_HOURS, IDC_EMAIL,
                   IDC_REASSIGN, IDC_DISPLAY, IDC_EMAIL_TEXT, IDC_REASSIGN_TECH})
        ShowItem(id, false);
    return 1;
}

// Writes both records back, with the hidden escalation fields read from their controls. bEscalate
// is not among them, as LoadPage has already cleared it.
int CPriorityPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    m_bLoaded = false;
    PriorityRecord& p = g_SystemSettings.aPriorities[m_nIndex];
    PriorityRuleRecord& rule = g_SystemSettings.aPriorityRules[m_nIndex];
    // The description is kept in both records, so it is cut once and copied twice to keep them
    // equal.
    const std::string name = Cut(GetDlgItemText(IDC_NAME), 20);
    CopyField(p.szDescription, name);
    CopyField(rule.szDescription, name);
    // An empty or unreadable entry is stored as 0 days, and the edit's limit of three characters
    // keeps typed values at 999 or less.
    p.wExceptionDays = UnsignedOf(GetDlgItemText(IDC_DAYS));
    p.wReserved = 0;
    rule.wDays = UnsignedOf(GetDlgItemText(IDC_ESC_DAYS));
    rule.wHours = UnsignedOf(GetDlgItemText(IDC_ESC_HOURS));
    rule.bEmail = IsDlgButtonChecked(IDC_EMAIL) == BST_CHECKED ? 1 : 0;
    rule.bReassign = IsDlgButtonChecked(IDC_REASSIGN) == BST_CHECKED ? 1 : 0;
    rule.bDisplay = IsDlgButtonChecked(IDC_DISPLAY) == BST_CHECKED ? 1 : 0;
    CopyField(rule.szEmailText, Cut(GetDlgItemText(IDC_EMAIL_TEXT), 100));
    return 1;
}

void CPriorityPage::OnPageHelp()
{
    ShowHelp(this, 12006, QStringLiteral("lHelp_SUPER_Lists_Prty_Codes"));
}

} // namespace qv::overseer
