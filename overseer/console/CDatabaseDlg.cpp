/*
 * Shows a database table as a grid with one row per record and lets the user edit fields or mark
 * records deleted, writing each change at once. The table handle has one current record, and the
 * field functions work on that record, so each action first goes to the record number stored with
 * its row. OnInitDialog opens the table and collects the field descriptions that the later methods
 * index. Editing runs through CFieldValueDlg; changing a technician's ID can also need
 * CTechPasswordDlg, because the stored password code depends on the ID.
 */
#include "CDatabaseDlg.h"

#include "CDeskHelpers.h"
#include "CLoginDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "MaintenanceRun.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <cctype>

namespace qv::overseer {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// Indexed by kind - 1, so the order is fixed: kind 4 is CBTECH.DBF, which EditCell relies on.
const char* const kTableFiles[]
    = {"CBTICK.DBF",   "CBUSER.DBF",  "CBLOC.DBF",  "CBTECH.DBF", "CBEQUP.DBF",
       "CBEQHIST.DBF", "CBCMPNT.DBF", "CBVEND.DBF", "CBKB.DBF",   "CBARCH.DBF"};

// Takes off the padding of fixed-width fields: "AB" followed by two blanks gives "AB". Leading
// blanks stay.
std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

} // namespace

// ---- technician password

CTechPasswordDlg::CTechPasswordDlg(QWidget* parent, const QString& oldId, const QString& newId)
    : CDialog(parent, 200, 70)
{
    setWindowTitle(QStringLiteral("Technician Password"));
    AddStatic(QStringLiteral("The password code of %1 is made with the ID. Type the "
                             "technician's password to code it under %2.")
                  .arg(oldId, newId),
              7, 7, 186, 20, IDC_PROMPT)
        ->setWordWrap(true);
    auto* password = AddControl<QLineEdit>(IDC_PASSWORD, 7, 30, 80, 12);
    password->setEchoMode(QLineEdit::Password);
    password->setMaxLength(8);
    AddButton(IDOK, QStringLiteral("OK"), 89, 50, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 143, 50, 50, 14);
}

void CTechPasswordDlg::SetPassword(const QString& password)
{
    // Only fills the box; the password is taken over when OnOK runs.
    Item<QLineEdit>(IDC_PASSWORD)->setText(password);
}

void CTechPasswordDlg::OnOK()
{
    m_strPassword = ToCp1252(Item<QLineEdit>(IDC_PASSWORD)->text());
    EndDialog(IDOK);
}

// ---- field edit

CFieldValueDlg::CFieldValueDlg(QWidget* parent, int index, const std::string& name, char type,
                               int length, const std::string& bytes)
    : CDialog(parent, 260, type == 'M' ? 170 : 60), m_cType(type), m_nLength(length), m_bytes(bytes)
{
    setWindowTitle(QStringLiteral("Edit"));
    // A memo is edited whole; its length is the text's own.
    const int shownLength = type == 'M' ? static_cast<int>(bytes.size()) : length;
    AddStatic(QString::asprintf("Field %d (%s), Type %c, Length %d", index, name.c_str(), type,
                                shownLength),
              7, 7, 246, 10, IDC_LABEL);
    // Both editors are created over the same area, and OnInitDialog shows the one that fits the
    // field type.
    m_pLine = AddControl<QLineEdit>(IDC_LINE, 7, 20, 246, 14);
    m_pMemo = AddControl<QPlainTextEdit>(IDC_MEMO, 7, 20, 246, 122);
    const int buttons = type == 'M' ? 148 : 40;
    AddButton(IDOK, QStringLiteral("OK"), 76, buttons, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 134, buttons, 50, 14);
}

bool CFieldValueDlg::OnInitDialog()
{
    const bool memo = m_cType == 'M';
    ShowItem(IDC_LINE, !memo);
    ShowItem(IDC_MEMO, memo);
    SetText(FromCp1252(m_bytes));
    FocusItem(memo ? IDC_MEMO : IDC_LINE);
    return true;
}

void CFieldValueDlg::SetText(const QString& text)
{
    if (m_cType == 'M')
        m_pMemo->setPlainText(text);
    else
        m_pLine->setText(text);
}

// Empty text passes for every type. Otherwise a text longer than the field is refused, except for
// memos, which have no fixed length. Types D and N take digits alone, so a sign or a decimal point
// is refused, and a D value needs at least 8 of them: "20240131" passes, "2024013" does not.
bool CFieldValueDlg::Acceptable(char type, int length, const std::string& bytes)
{
    if (bytes.empty())
        return true;
    if (type != 'M' && static_cast<int>(bytes.size()) > length)
        return false;
    if (type == 'D' || type == 'N') {
        if (!std::all_of(bytes.begin(), bytes.end(),
                         [](unsigned char c) { return std::isdigit(c) != 0; }))
            return false;
        if (type == 'D' && bytes.size() < 8)
            return false;
    }
    return true;
}

void CFieldValueDlg::OnOK()
{
    const QString text = m_cType == 'M' ? m_pMemo->toPlainText() : m_pLine->text();
    // Checked after the conversion, because a field's length counts stored bytes.
    const std::string bytes = ToCp1252(text);
    if (!Acceptable(m_cType, m_nLength, bytes)) {
        // A refused value brings no message: the dialog stays open with the focus back in the
        // editor, and m_bytes keeps its old content.
        FocusItem(m_cType == 'M' ? IDC_MEMO : IDC_LINE);
        return;
    }
    m_bytes = bytes;
    EndDialog(IDOK);
}

// ---- the table

CDatabaseDlg::CDatabaseDlg(QWidget* parent) : CDialog(parent, 400, 240)
{
    setWindowTitle(QStringLiteral("Database"));
    m_pList = AddControl<QTableWidget>(IDC_LIST, 7, 7, 386, 190);
    QLabel* warning = AddStatic(
        QStringLiteral("Warning: Changes cannot be undone. Be sure you have a fresh backup!"), 7,
        203, 386, 10, IDC_WARNING);
    warning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    AddButton(IDC_DELETE, QStringLiteral("Delete"), 235, 219, 50, 14);
    // Lies exactly over the Delete button; OnSelectionChanged shows the one that fits the selected
    // record.
    AddButton(IDC_UNDELETE, QStringLiteral("UnDelete"), 235, 219, 50, 14);
    AddButton(IDOK, QStringLiteral("OK"), 289, 219, 50, 14, true);
    AddButton(IDC_HELP, QStringLiteral("Help"), 343, 219, 50, 14);
    // The list grows with the window, while the warning and the buttons keep their distance from
    // the bottom edge.
    SetResize(IDC_LIST, ANCHOR_TOPLEFT, ANCHOR_BOTTOMRIGHT);
    SetResize(IDC_WARNING, ANCHOR_BOTTOMLEFT, ANCHOR_BOTTOMLEFT);
    SetResize(IDC_DELETE, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    SetResize(IDC_UNDELETE, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    SetResize(IDOK, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    SetResize(IDC_HELP, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing into the grid is off, so changes go through EditCell, which a double click starts.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();
    connect(m_pList, &QTableWidget::itemSelectionChanged, this, &CDatabaseDlg::OnSelectionChanged);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &CDatabaseDlg::EditCell);
    connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, &CDatabaseDlg::OnDelete);
    connect(Item<QPushButton>(IDC_UNDELETE), &QPushButton::clicked, this,
            &CDatabaseDlg::OnUnDelete);
}

CDatabaseDlg::~CDatabaseDlg()
{
    CloseTable();
}

// Has to be called before the dialog is initialised, since OnInitDialog picks the table by this
// number.
void CDatabaseDlg::SetTable(int kind)
{
    m_nKind = kind;
}

std::string CDatabaseDlg::TablePath(int kind)
{
    // Kinds run from 1 to 10; for another number the empty path makes OnInitDialog cancel the
    // dialog.
    if (kind < 1 || kind > 10)
        return {};
    std::string path = kTableFiles[kind - 1];
    PrefixTableFolder(path);
    return path;
}

bool CDatabaseDlg::OnInitDialog()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CloseAllTables();
    m_strPath = TablePath(m_nKind);
    if (m_strPath.empty()) {
        QApplication::restoreOverrideCursor();
        EndDialog(IDCANCEL);
        return true;
    }
    setWindowTitle(QString::fromLocal8Bit(m_strPath.c_str()));
    // A table that cannot be opened is reported here; the program goes on.
    CODE4& c4 = g_Code4();
    const int errOpen = c4.errOpen;
    // Switched off for this one call and put back right after it, because the setting belongs to
    // the shared engine context and applies to other tables too.
    c4.errOpen = 0;
    m_pData = d4open(&c4, m_strPath.c_str());
    c4.errOpen = errOpen;
    if (!m_pData) {
        // Clears the error left by the failed open, so that it does not block later calls on the
        // shared context.
        error4set(&c4, 0);
        QApplication::restoreOverrideCursor();
        AfxMessageBox(
            QStringLiteral("Unable to open %1.").arg(QString::fromLocal8Bit(m_strPath.c_str())),
            MB_ICONSTOP);
        EndDialog(IDCANCEL);
        return true;
    }
    // With no index tag selected the table is in record number order.
    d4tagSelect(m_pData, nullptr);
    // The library counts fields from 1, while m_fields and the field arguments of the methods
    // below count from 0; hence the field + 1 in their calls.
    for (int j = 1; j <= d4numFields(m_pData); ++j) {
        FIELD4* field = d4fieldJ(m_pData, j);
        m_fields.push_back(
            {f4name(field), static_cast<char>(f4type(field)), f4len(field), f4decimals(field)});
    }
    FillList();
    // No record has been looked at yet, so Delete is visible but disabled until a row is selected.
    ShowItem(IDC_UNDELETE, false);
    EnableItem(IDC_UNDELETE, false);
    EnableItem(IDC_DELETE, false);
    QApplication::restoreOverrideCursor();
    return true;
}

// Reads the current record, so the caller has to go to the right one first.
QString CDatabaseDlg::CellText(int field)
{
    FIELD4* f4 = d4fieldJ(m_pData, field + 1);
    switch (m_fields[field].type) {
    case 'C':
    case 'D':
        return FromCp1252(TrimRight(f4str(f4)));
    case 'M':
        // The grid shows just the first 100 characters; FieldBytes supplies the full memo for
        // editing.
        return FromCp1252(f4memoView(f4)).left(100);
    case 'N':
        return QString::asprintf("%ld", f4long(f4));
    default:
        AfxMessageBox(QStringLiteral("Unknown type"), MB_ICONSTOP);
        return {};
    }
}

void CDatabaseDlg::FillList()
{
    m_pList->setColumnCount(static_cast<int>(m_fields.size()) + 1);
    QStringList headers {QStringLiteral("RecNr")};
    m_pList->setColumnWidth(0, 60);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        headers << QString::fromLatin1(m_fields[i].name.c_str());
        // Ten pixels per character of the longer of name and field, capped at 100: a field of
        // length 8 with a short name gets 80, one of length 30 gets 100.
        const int chars = std::max(static_cast<int>(m_fields[i].name.size()), m_fields[i].length);
        m_pList->setColumnWidth(static_cast<int>(i) + 1, std::min(chars * 10, 100));
    }
    m_pList->setHorizontalHeaderLabels(headers);
    const long count = d4recCountDo2(m_pData);
    // Deleted records keep their rows too, so they can be selected and restored.
    m_pList->setRowCount(static_cast<int>(count));
    for (long rec = 1; rec <= count; ++rec) {
        const int row = static_cast<int>(rec - 1);
        d4go(m_pData, rec);
        auto* number = new QTableWidgetItem(d4deleted(m_pData) ? QStringLiteral("Deleted")
                                                               : QString::number(rec));
        // The record number is stored apart from the text, because the text reads "Deleted" for a
        // marked record. RecordOfRow gets it from here.
        number->setData(Qt::UserRole, static_cast<qlonglong>(rec));
        m_pList->setItem(row, 0, number);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            auto* cell = new QTableWidgetItem(CellText(static_cast<int>(i)));
            if (m_fields[i].type != 'C')
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_pList->setItem(row, static_cast<int>(i) + 1, cell);
        }
    }
}

// Gives 0, which is no valid record number, when the row has no first cell.
long CDatabaseDlg::RecordOfRow(int row) const
{
    const QTableWidgetItem* item = m_pList->item(row, 0);
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

// Also called directly by OnDelete and OnUnDelete, because marking a record does not change the
// selection and so sends no signal.
void CDatabaseDlg::OnSelectionChanged()
{
    const int row = m_pList->currentRow();
    if (row < 0 || !m_pData)
        return;
    d4go(m_pData, RecordOfRow(row));
    const bool deleted = d4deleted(m_pData) != 0;
    ShowItem(IDC_UNDELETE, deleted);
    EnableItem(IDC_UNDELETE, deleted);
    ShowItem(IDC_DELETE, !deleted);
    EnableItem(IDC_DELETE, !deleted);
}

void CDatabaseDlg::OnDelete()
{
    const int row = m_pList->currentRow();
    if (row < 0 || !m_pData)
        return;
    d4go(m_pData, RecordOfRow(row));
    // This only marks the record; its fields stay in the table, which is what lets OnUnDelete
    // bring it back.
    d4delete(m_pData);
    d4flush(m_pData);
    m_pList->item(row, 0)->setText(QStringLiteral("Deleted"));
    OnSelectionChanged();
}

void CDatabaseDlg::OnUnDelete()
{
    const int row = m_pList->currentRow();
    if (row < 0 || !m_pData)
        return;
    const long rec = RecordOfRow(row);
    d4go(m_pData, rec);
    d4recall(m_pData);
    d4flush(m_pData);
    // Puts the number back in place of the word "Deleted".
    m_pList->item(row, 0)->setText(QString::number(rec));
    OnSelectionChanged();
}

// The field's content in the form the editor takes, from the current record. EditCell also uses it
// to see whether an ID was really changed.
std::string CDatabaseDlg::FieldBytes(int field)
{
    FIELD4* f4 = d4fieldJ(m_pData, field + 1);
    switch (m_fields[field].type) {
    case 'C':
    case 'D':
        return TrimRight(f4str(f4));
    case 'M':
        // The whole memo, so that saving it does not cut it.
        return std::string(f4memoView(f4));
    case 'N':
        return std::to_string(f4long(f4));
    default:
        return {};
    }
}

// Writes into the current record and flushes at once. The bytes are expected to have passed
// CFieldValueDlg::Acceptable for the field's type.
void CDatabaseDlg::StoreField(int field, const std::string& bytes)
{
    FIELD4* f4 = d4fieldJ(m_pData, field + 1);
    switch (m_fields[field].type) {
    case 'C':
    case 'D':
        f4assign(f4, bytes.c_str());
        break;
    case 'M':
        // Passed with its length, so a memo is not cut at a zero byte.
        f4memoAssignN(f4, bytes.data(), static_cast<unsigned>(bytes.size()));
        break;
    case 'N':
        // An empty number is stored as 0; it has to be caught here because std::stol throws on
        // empty text.
        f4assignLong(f4, bytes.empty() ? 0 : std::stol(bytes));
        break;
    default:
        return;
    }
    d4flush(m_pData);
}

void CDatabaseDlg::EditCell(int row, int column)
{
    // Column 0 holds the record number, so field n stands in column n + 1.
    if (column < 1 || !m_pData || column > static_cast<int>(m_fields.size()))
        return;
    const int field = column - 1;
    const Field& info = m_fields[field];
    // Refused before the editor opens, since FieldBytes and StoreField handle just these four
    // types.
    if (info.type != 'C' && info.type != 'D' && info.type != 'M' && info.type != 'N') {
        AfxMessageBox(QStringLiteral("Unknown type"), MB_ICONSTOP);
        return;
    }
    d4go(m_pData, RecordOfRow(row));
    CFieldValueDlg edit(this, field, info.name, info.type, info.length, FieldBytes(field));
    if (edit.DoModal() != IDOK)
        return;
    // Gone to again because the event loop ran while the editor was open, and handling a selection
    // change moves the current record.
    d4go(m_pData, RecordOfRow(row));
    // The index of the password field when a technician's ID is being edited, otherwise -1.
    const int password = m_nKind == 4 && info.name == "HELPDESKID" ? FieldIndex("PW") : -1;
    // The password is needed only when the ID differs and a code is stored. An unchanged ID, or a
    // technician without a code, takes the plain way below.
    if (password >= 0 && edit.Bytes() != FieldBytes(field) && !FieldBytes(password).empty()) {
        // When this fails nothing has been stored, and the cell keeps the old ID.
        if (!RenameTechnician(field, edit.Bytes()))
            return;
        d4go(m_pData, RecordOfRow(row));
        m_pList->item(row, password + 1)->setText(CellText(password));
    } else {
        StoreField(field, edit.Bytes());
    }
    d4go(m_pData, RecordOfRow(row));
    // Read back from the table rather than taken from the editor, so the grid shows what the field
    // now holds.
    m_pList->item(row, column)->setText(CellText(field));
}

int CDatabaseDlg::FieldIndex(const char* name) const
{
    // The comparison is exact, letter case included; -1 means the table has no such field.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Stores a new ID together with a password code made for it. The code cannot simply be carried
// over, so the password is asked for, proved against the old ID and coded again with the same
// security level.
bool CDatabaseDlg::RenameTechnician(int field, const std::string& newId)
{
    const int pw = FieldIndex("PW");
    // Both are read before anything is assigned, as the old ID and the old code are needed to
    // check the password.
    const std::string oldId = FieldBytes(field);
    const std::string code = FieldBytes(pw);
    CTechPasswordDlg ask(this, FromCp1252(oldId), FromCp1252(newId));
    if (ask.DoModal() != IDOK)
        return false;
    const int level = CDeskHelpers::DecodeSecurityLevel(code);
    // The typed password is coded with the old ID and the decoded level and must give the stored
    // code. A negative level is refused before that.
    if (level < 0 || EncodeTechPassword(oldId, ask.Password(), level) != code) {
        AfxMessageBox(QStringLiteral("The password does not match the technician's password "
                                     "code; the ID is not changed."),
                      MB_ICONSTOP);
        return false;
    }
    // Made before either field is assigned, so ID and code change together and go out in one
    // flush.
    const std::string newCode = EncodeTechPassword(newId, ask.Password(), level);
    f4assign(d4fieldJ(m_pData, field + 1), newId.c_str());
    f4assign(d4fieldJ(m_pData, pw + 1), newCode.c_str());
    d4flush(m_pData);
    return true;
}

void CDatabaseDlg::CloseTable()
{
    // Clearing the pointer makes a second call harmless: OnOK and OnCancel close the table, and
    // the destructor calls this again.
    if (m_pData) {
        d4close(m_pData);
        m_pData = nullptr;
    }
}

void CDatabaseDlg::OnOK()
{
    CloseTable();
    EndDialog(IDOK);
}

void CDatabaseDlg::OnCancel()
{
    CloseTable();
    EndDialog(IDCANCEL);
}

} // namespace qv::overseer
