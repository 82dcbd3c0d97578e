/*
 * Edits one of ten quick tickets through a working copy of its settings record. LoadPage copies
 * the record from g_SystemSettings into m_work and fills the controls; StorePage reads the
 * controls back into m_work and then writes the whole record over the original. OnInitDialog has
 * to run first, because both look the controls up by id. The record holds text as fixed-size code
 * page 1252 fields, while the line edits and text boxes hold QString, so their text is converted
 * in both directions.
 */
#include "QuickTicketPage.h"

#include "Cp1252.h"
#include "FixedText.h"
#include "SmallControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>

using qv::data::CopyField;
using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace qv::overseer {

namespace {

// Cuts before converting, so the limit counts QString characters. Code page 1252 uses one byte for
// a character, which makes the same number the limit in bytes.
std::string Cut(const QString& text, int chars)
{
    return ToCp1252(text.left(chars));
}

// Ticket user-defined text fields 1 to 4 in the settings block.
static_assert(offsetof(SystemSettings, udfTicket) + offsetof(UDFLabelBlock, aszText) == 117846);

} // namespace

// A number outside 1 to 10 is pulled to the nearest end, so 0 edits ticket 1 and 12 edits ticket
// 10.
CQuickTicketPage::CQuickTicketPage(int n, QWidget* parent)
    : CSAPrefsSubDlg(142, parent), m_nQuickTicket(std::clamp(n, 1, 10))
{ }

QString CQuickTicketPage::DefaultName() const
{
    return QStringLiteral("Quick Ticket %1").arg(m_nQuickTicket);
}

bool CQuickTicketPage::OnInitDialog()
{
    AddControl<CInstructionText>(IDC_INSTRUCTIONS, 7, 7, 290, 30);
    const auto edit = [this](int id, const char* label, int x, int y, int cx, int chars) {
        AddStatic(QString::fromLatin1(label), x, y + 2, 60, 8);
        auto* e = AddControl<QLineEdit>(id, x + 62, y, cx, 12);
        e->setMaxLength(chars);
    };
    edit(IDC_NAME, "Quick Ticket Name", 7, 42, 100, 20);
    auto* active = AddControl<QCheckBox>(IDC_ACTIVE, 180, 44, 60, 10);
    active->setText(QStringLiteral("Active"));
    edit(IDC_PRIORITY, "Priority", 7, 58, 20, 1);
    edit(IDC_STATUS, "Status", 100, 58, 20, 1);
    const auto combo = [this](int id, const char* label, int y) {
        AddStatic(QString::fromLatin1(label), 7, y + 2, 60, 8);
        auto* c = AddControl<QComboBox>(id, 69, y, 150, 100);
        c->setEditable(true);
    };
    combo(IDC_CATEGORY, "&Category", 74);
    combo(IDC_PRODUCT, "&Product", 90);
    combo(IDC_SYMPTOM, "&Symptom", 106);
    combo(IDC_RESCODE, "&Resolution Code", 122);
    AddStatic(QStringLiteral("Problem"), 7, 140, 60, 8);
    AddControl<QPlainTextEdit>(IDC_PROBLEM, 7, 150, 140, 40);
    AddStatic(QStringLiteral("Resolution"), 155, 140, 60, 8);
    AddControl<QPlainTextEdit>(IDC_RESOLUTION, 155, 150, 140, 40);
    // Two rows of two, left to right: field 3 lands at x = 7 + 148 = 155 and y = 196 + 16 = 212.
    // The labels start empty because their captions come from the settings in LoadPage.
    for (int i = 0; i < 4; ++i) {
        const int x = 7 + (i % 2) * 148;
        const int y = 196 + (i / 2) * 16;
        AddStatic(QString(), x, y + 2, 60, 8, IDC_FIRST_UDF_LABEL + i);
        auto* e = AddControl<QLineEdit>(IDC_FIRST_UDF + i, x + 62, y, 80, 12);
        e->setMaxLength(21);
    }
    return true;
}

// Each call takes a fresh copy of the record, so edits not yet stored are dropped.
int CQuickTicketPage::LoadPage(const QString& /*topic*/)
{
    m_bLoaded = true;
    m_work = g_SystemSettings.QuickTicket(m_nQuickTicket);
    Item<CInstructionText>(IDC_INSTRUCTIONS)->AttachAndShow(QStringLiteral("QTICK"));
    CheckDlgButton(IDC_ACTIVE, m_work.bActive ? BST_CHECKED : BST_UNCHECKED);
    // The default name goes into the working copy only; the settings keep the empty name until
    // StorePage runs.
    if (!m_work.szName[0])
        CopyField(m_work.szName, ToCp1252(DefaultName()));
    SetDlgItemText(IDC_NAME, FromCp1252(FixedText(m_work.szName)));
    Item<QPlainTextEdit>(IDC_PROBLEM)->setPlainText(FromCp1252(FixedText(m_work.szProblem)));
    Item<QPlainTextEdit>(IDC_RESOLUTION)
        ->setPlainText(FromCp1252(FixedText(m_work.szResolution)));
    FillCategoryPickComboWnd(GetDlgItem(IDC_CATEGORY), FixedText(m_work.szCategory), 0);
    FillProductPickComboWnd(GetDlgItem(IDC_PRODUCT), FixedText(m_work.szProduct), 0);
    FillSymptomPickComboWnd(GetDlgItem(IDC_SYMPTOM), FixedText(m_work.szSymptom), 0);
    FillResolutionPickComboWnd(GetDlgItem(IDC_RESCODE), FixedText(m_work.szResCode), 0);
    SetDlgItemText(IDC_STATUS, FromCp1252(FixedText(m_work.szStatus)));
    SetDlgItemText(IDC_PRIORITY, FromCp1252(FixedText(m_work.szPriority)));
    // A field without a caption is hidden and disabled, but its text is still loaded. StorePage
    // reads all four fields, so a hidden value is carried over instead of being erased.
    for (int i = 0; i < 4; ++i) {
        const QString caption = FromCp1252(FixedText(g_SystemSettings.udfTicket.aszText[i]));
        const bool shown = !caption.isEmpty();
        if (shown)
            SetDlgItemText(IDC_FIRST_UDF_LABEL + i, caption);
        for (int id : {IDC_FIRST_UDF_LABEL + i, IDC_FIRST_UDF + i}) {
            EnableItem(id, shown);
            ShowItem(id, shown);
        }
        SetDlgItemText(IDC_FIRST_UDF + i, FromCp1252(FixedText(m_work.aszUDF[i])));
    }
    return 1;
}

// Acts once for each load: the flag is cleared at the start, and a second call without a new
// LoadPage changes nothing.
int CQuickTicketPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    m_bLoaded = false;
    // The array reference accepts only 51-byte fields, which keeps sizeof field the real size and
    // not that of a pointer. Clearing the field first leaves no tail of a longer old text behind
    // the new one.
    const auto combo = [this](int id, char(&field)[51]) {
        char text[51] = {};
        GetComboTextWnd(GetDlgItem(id), text, sizeof text);
        std::memset(field, 0, sizeof field);
        CopyField(field, text);
    };
    combo(IDC_CATEGORY, m_work.szCategory);
    combo(IDC_PRODUCT, m_work.szProduct);
    combo(IDC_SYMPTOM, m_work.szSymptom);
    combo(IDC_RESCODE, m_work.szResCode);
    QString name = GetDlgItemText(IDC_NAME).left(20);
    if (name.isEmpty())
        name = DefaultName();
    std::memset(m_work.szName, 0, sizeof m_work.szName);
    CopyField(m_work.szName, ToCp1252(name));
    // The caption follows the stored name, including the default that replaces an empty one.
    std::memset(m_szCaption, 0, sizeof m_szCaption);
    CopyField(m_szCaption, ToCp1252(name));
    for (int i = 0; i < 4; ++i) {
        std::memset(m_work.aszUDF[i], 0, sizeof m_work.aszUDF[i]);
        CopyField(m_work.aszUDF[i], Cut(GetDlgItemText(IDC_FIRST_UDF + i), 20));
    }
    // The fields hold 499 characters, but only 498 of them are kept.
    std::memset(m_work.szProblem, 0, sizeof m_work.szProblem);
    CopyField(m_work.szProblem, Cut(Item<QPlainTextEdit>(IDC_PROBLEM)->toPlainText(), 498));
    std::memset(m_work.szResolution, 0, sizeof m_work.szResolution);
    CopyField(m_work.szResolution,
              Cut(Item<QPlainTextEdit>(IDC_RESOLUTION)->toPlainText(), 498));
    std::memset(m_work.szStatus, 0, sizeof m_work.szStatus);
    CopyField(m_work.szStatus, Cut(GetDlgItemText(IDC_STATUS), 1));
    std::memset(m_work.szPriority, 0, sizeof m_work.szPriority);
    CopyField(m_work.szPriority, Cut(GetDlgItemText(IDC_PRIORITY), 1));
    m_work.bActive = IsDlgButtonChecked(IDC_ACTIVE) == BST_CHECKED ? 1 : 0;
    // The whole record is replaced, so members this page does not show return with the values they
    // had at load.
    g_SystemSettings.QuickTicket(m_nQuickTicket) = m_work;
    return 1;
}

void CQuickTicketPage::OnPageHelp()
{
    ShowHelp(this, 12111, QStringLiteral("lHelp_SUPER_DlgOpt_Tick_QT"));
}

} // namespace qv::overseer
