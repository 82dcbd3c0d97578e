/*
 * Lays out six command rows and three program boxes and moves their text between the controls and
 * the technician profile that g_pTechProfile points to. The constructor creates the controls, then
 * OnInitDialog fills the parameter lists, sets the length limits and calls Load. Store is the
 * reverse of Load, and BrowseProgram changes a box without touching the profile. Profile text is
 * held in code page 1252, so each value is converted on the way in and on the way out. Load and
 * Store both call EnsureTechProfile before they use the pointer.
 */
#include "CMyProfileLinkageDlg.h"

#include "Cp1252.h"
#include "FixedText.h"
#include "TechProfile.h"
#include "UiHost.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;
using Dlg = CMyProfileLinkageDlg;

// MergeNames appends these tables whole, so the order here is the order in the drop-down lists.
// The ticket row offers the user and location names after its own.
const char* const kTicketNames[] = {
    "%Ticket.Number%",         "%Ticket.AssignedTo%", "%Ticket.UserName%", "%Ticket.LocationID%",
    "%Ticket.Category%",       "%Ticket.Product%",    "%Ticket.Symptom%",  "%Ticket.ResolutionCode%",
    "%Ticket.UDFS1%",          "%Ticket.UDFS2%",      "%Ticket.UDFS3%",    "%Ticket.UDFS4%",
    "%Ticket.UDFS5%",          "%Ticket.UDFS6%",      "%Ticket.UDFS7%",
};
const char* const kUserNames[] = {
    "%User.Name%",  "%User.LocationID%", "%User.RoomNumber%",   "%User.Phone%",
    "%User.PhoneExt%", "%User.UserID%",  "%User.EmailAddress%", "%User.FaxPhone%",
    "%User.UDFS1%", "%User.UDFS2%",      "%User.UDFS3%",        "%User.UDFS4%",
    "%User.UDFS5%", "%User.UDFS6%",      "%User.UDFS7%",
};
const char* const kLocationNames[] = {
    "%Location.ID%",    "%Location.CompanyName%", "%Location.Phone%", "%Location.PhoneExt%",
    "%Location.UDFS1%", "%Location.UDFS2%",       "%Location.UDFS3%", "%Location.UDFS4%",
    "%Location.UDFS5%", "%Location.UDFS6%",       "%Location.UDFS7%",
};
const char* const kTechnicianNames[] = {
    "%Technician.ID%",    "%Technician.Name%",  "%Technician.Phone%", "%Technician.PhoneExt%",
    "%Technician.EmailAddress%", "%Technician.UDFS1%", "%Technician.UDFS2%", "%Technician.UDFS3%",
    "%Technician.UDFS4%", "%Technician.UDFS5%", "%Technician.UDFS6%", "%Technician.UDFS7%",
};
const char* const kEquipmentNames[] = {
    "%Equipment.AssetNumber%", "%Equipment.AssignedTo%",    "%Equipment.Type%",
    "%Equipment.Model%",       "%Equipment.SerialNumber%",  "%Equipment.Place%",
    "%Equipment.Maker%",       "%Equipment.License%",       "%Equipment.SalesVendor%",
    "%Equipment.PONumber%",    "%Equipment.Lessor%",        "%Equipment.MaintVendor%",
    "%Equipment.MaintContract%", "%Equipment.RepairShop%",  "%Equipment.UDFS1%",
    "%Equipment.UDFS2%",       "%Equipment.UDFS3%",         "%Equipment.UDFS4%",
    "%Equipment.UDFS5%",       "%Equipment.UDFS6%",         "%Equipment.UDFS7%",
};
const char* const kVendorNames[] = {
    "%Vendor.Name%",  "%Vendor.ID%",    "%Vendor.Phone%", "%Vendor.PhoneExt%",
    "%Vendor.UDFS1%", "%Vendor.UDFS2%", "%Vendor.UDFS3%", "%Vendor.UDFS4%",
    "%Vendor.UDFS5%", "%Vendor.UDFS6%", "%Vendor.UDFS7%",
};

// Indexed by row number, so the order has to match the cases of MergeNames and the row order of
// aExternal and aszExternalParams in the profile.
const char* const kRowNames[] = {"Ticket", "User", "Location", "Technician", "Equipment", "Vendor"};

// Ties a box, its browse button, its caption and its profile field together, so that a further
// program needs one more entry here and no change in the loops that create, limit, load and store
// the boxes.
struct ProgramBox
{
    int id;
    int browse;
    const char* caption;
    // Points to a profile member of exactly 255 bytes; a field of another size does not compile
    // here. The 254 of kCommandLimit leaves one byte for the end of the text.
    char (TechProfile::*field)[255];
};
const ProgramBox kProgramBoxes[] = {
    {Dlg::IDC_KNOWLEDGE_BASE, Dlg::IDC_BROWSE_KNOWLEDGE_BASE, "External Knowledge Base",
     &TechProfile::szKnowledgeBase},
    {Dlg::IDC_WEB_BROWSER, Dlg::IDC_BROWSE_WEB_BROWSER, "Web Browser", &TechProfile::szWebBrowser},
    {Dlg::IDC_WORD_PROCESSOR, Dlg::IDC_BROWSE_WORD_PROCESSOR, "Word Processor Command for Memo",
     &TechProfile::szWordProcessor},
};

// The array is taken by reference so that its size N reaches CopyField. The text is cut before it
// is converted, so the limit counts characters of the box's text.
template<size_t N> void StoreBox(char (&field)[N], const QString& text, int limit)
{
    qv::data::CopyField(field, ToCp1252(text.left(limit)));
}

} // namespace

// The pointers refer to string literals and stay valid after the vector is gone. Row 0 yields 15 +
// 15 + 11 = 41 names, row 1 yields 26 and row 2 yields 11.
std::vector<const char*> CMyProfileLinkageDlg::MergeNames(int row)
{
    std::vector<const char*> names;
    // A generic lambda, because the tables differ in length and std::end needs the real array type
    // of each.
    const auto add = [&names](const auto& list) {
        names.insert(names.end(), std::begin(list), std::end(list));
    };
    switch (row) {
    case 0:
        add(kTicketNames);
        add(kUserNames);
        add(kLocationNames);
        break;
    case 1:
        add(kUserNames);
        add(kLocationNames);
        break;
    case 2:
        add(kLocationNames);
        break;
    case 3:
        add(kTechnicianNames);
        break;
    case 4:
        add(kEquipmentNames);
        break;
    case 5:
        add(kVendorNames);
        break;
    // A row outside 0 to 5 gets an empty list.
    default:
        break;
    }
    return names;
}

CMyProfileLinkageDlg::CMyProfileLinkageDlg(QWidget* parent)
    : CMyProfilePage(IDD, QStringLiteral("Linkage"), parent)
{
    AddStatic(QStringLiteral("Command"), 50, 4, 100, 8);
    AddStatic(QStringLiteral("Parameters"), 166, 4, 60, 8);
    AddStatic(QStringLiteral("Menu Text"), 236, 4, 56, 8);
    for (int k = 0; k < kRows; ++k) {
        // Rows are 16 units apart: row 0 stands at 14 and row 5 at 94, which ends above the first
        // program caption at 118.
        const int y = 14 + 16 * k;
        AddStatic(QString::fromLatin1(kRowNames[k]), 6, y + 2, 42, 8);
        AddControl<QLineEdit>(IDC_COMMAND + k, 50, y, 98, 12);
        AddButton(IDC_BROWSE + k, QStringLiteral("..."), 149, y, 14, 12);
        auto* parameters = AddControl<QComboBox>(IDC_PARAMETERS + k, 166, y, 66, 120);
        // Editable, so that parameters outside the list can be typed. NoInsert keeps typed text
        // from being added to the list when Enter is pressed.
        parameters->setEditable(true);
        parameters->setInsertPolicy(QComboBox::NoInsert);
        AddControl<QLineEdit>(IDC_MENU_TEXT + k, 236, y, 58, 12);
        // The row number is captured by value, because the loop variable is gone by the time the
        // button is clicked.
        connect(Item<QPushButton>(IDC_BROWSE + k), &QPushButton::clicked, this,
                [this, k] { BrowseProgram(IDC_COMMAND + k); });
    }
    int y = 118;
    for (const ProgramBox& b : kProgramBoxes) {
        AddStatic(QString::fromLatin1(b.caption), 6, y, 200, 8);
        AddControl<QLineEdit>(b.id, 6, y + 10, 270, 12);
        AddButton(b.browse, QStringLiteral("..."), 279, y + 10, 14, 12);
        connect(Item<QPushButton>(b.browse), &QPushButton::clicked, this,
                [this, id = b.id] { BrowseProgram(id); });
        // A caption and its box take 25 units, which puts the captions at 118, 143 and 168 and the
        // last box at 178 to 190, inside the page height of 196.
        y += 25;
    }
}

bool CMyProfileLinkageDlg::OnInitDialog()
{
    for (int k = 0; k < kRows; ++k) {
        auto* parameters = Item<QComboBox>(IDC_PARAMETERS + k);
        for (const char* name : MergeNames(k))
            parameters->addItem(QString::fromLatin1(name));
        // The longest merge name, such as %Equipment.MaintContract%, has 25 characters and so fits
        // the limit of 29.
        parameters->lineEdit()->setMaxLength(kParametersLimit);
        Item<QLineEdit>(IDC_COMMAND + k)->setMaxLength(kCommandLimit);
        Item<QLineEdit>(IDC_MENU_TEXT + k)->setMaxLength(kMenuTextLimit);
    }
    for (const ProgramBox& b : kProgramBoxes)
        Item<QLineEdit>(b.id)->setMaxLength(kCommandLimit);
    // Load comes last: the first item added to an empty combo box becomes its current text, and
    // Load replaces that with the profile's own parameters, even when they are empty.
    Load();
    return true;
}

// The edit text of a parameter box is set directly, so a stored value that is not in the list
// still shows. The last loop also reaches the line edits inside the combo boxes, since
// findChildren searches all levels.
void CMyProfileLinkageDlg::Load()
{
    EnsureTechProfile();
    const TechProfile& p = *g_pTechProfile;
    for (int k = 0; k < kRows; ++k) {
        SetDlgItemText(IDC_COMMAND + k, FromCp1252(FixedText(p.aExternal[k].szCommand)));
        Item<QComboBox>(IDC_PARAMETERS + k)
            ->setEditText(FromCp1252(FixedText(p.aszExternalParams[k])));
        SetDlgItemText(IDC_MENU_TEXT + k, FromCp1252(FixedText(p.aExternal[k].szMenuText)));
    }
    for (const ProgramBox& b : kProgramBoxes)
        SetDlgItemText(b.id, FromCp1252(FixedText(p.*b.field)));
    // Long commands and parameters show from their beginning.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setCursorPosition(0);
}

// Writes every box, so an emptied one replaces the former value. The limits are the constants that
// OnInitDialog gave the boxes; keep the two in step, or text that could be typed would be cut
// here.
void CMyProfileLinkageDlg::Store()
{
    EnsureTechProfile();
    TechProfile& p = *g_pTechProfile;
    for (int k = 0; k < kRows; ++k) {
        StoreBox(p.aExternal[k].szCommand, GetDlgItemText(IDC_COMMAND + k), kCommandLimit);
        // For an editable combo box currentText is what stands in its edit line, typed or picked.
        StoreBox(p.aszExternalParams[k], Item<QComboBox>(IDC_PARAMETERS + k)->currentText(),
                 kParametersLimit);
        StoreBox(p.aExternal[k].szMenuText, GetDlgItemText(IDC_MENU_TEXT + k), kMenuTextLimit);
    }
    for (const ProgramBox& b : kProgramBoxes)
        StoreBox(p.*b.field, GetDlgItemText(b.id), kCommandLimit);
}

void CMyProfileLinkageDlg::BrowseProgram(int boxId)
{
    // Programs here carry no extension, so the chooser opens on every file; the old
    // executables' filter stays offered for data directories shared with Windows desks.
    const QString file = qv::ui::AskOpenFileName(
        this, QStringLiteral("File to Link"), QString(),
        QStringLiteral("All files (*.*)|*.*|Executables (*.EXE)|*.EXE||"));
    // An empty result means that no file was chosen.
    if (file.isEmpty())
        return;
    // Shows backslashes on Windows and leaves the path as it is elsewhere. The profile receives it
    // when Store runs.
    SetDlgItemText(boxId, QDir::toNativeSeparators(file));
}
