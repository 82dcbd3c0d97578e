/*
 * Edits an email template as two parts: the header in m_Header, shown in the TO, CC, BCC, subject
 * and description controls, and the text in the body control. Loading splits a file into both
 * parts, and ShowHeaderFields copies the header to the controls. Saving goes the other way:
 * CollectHeaderFields must bring the controls back into m_Header before SaveTemplateText joins it
 * with the body. New, Open and closing first pass PromptSave, which relies on the modified flag of
 * the body document. The combo boxes are filled from fixed tables, and their handlers insert field
 * codes into the body.
 */
#include "CTemplateEditorDlg.h"

#include "Cp1252.h"
#include "Launcher.h"
#include "UiHost.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>

// The TO list shows the first text, and the file holds the code. FillRecipientCombo stores the
// position in this table with each list entry and CollectHeaderFields looks the code up by it; the
// loops there count to 6.
const TEMPLATE_RECIPIENT g_TemplateRecipients[6] = {
    {"Self (For testing)", "%TECHSENDING%"},       {"User", "%USER%"},
    {"Technician Taken By", "%TECH_IN%"},          {"Technician Resolved By", "%TECH_OUT%"},
    {"Technician Tranferred from", "%TECH_XFER%"}, {"Technician Assigned", "%TECH_ASSIGNED%"},
};

namespace {

// The editing controls, shown and hidden together.
constexpr int kEditControls[] = {1024, 1002, 1003, 1005, 1006, 1007, 1008, 1009, 1010, 1011,
                                 1012, 1014, 1013, 1029, 1023, 1018, 1025, 1026, 1027};

// Pairs of a label and a pattern, divided by bars and ended by two. Open and Save As share it.
constexpr const char* kFilter = "Email Templates (*.tes)|*.tes|All Files (*.*)|*.*||";

// The letter ties a set to the entries of g_TemplateFields with the same category, and it is also
// the prefix written into the body.
struct SetEntry
{
    const char* szText;
    char cCategory;
};

// The position here is the position in the Sets list, since OnSetSelected indexes this table
// directly. The blank first entry stands for no choice. The letters don't always follow the label:
// Technician Out uses R.
constexpr SetEntry kSets[] = {{"", ' '},
                              {"Ticket Fields", 'T'},
                              {"Location Fields", 'L'},
                              {"User Fields", 'U'},
                              {"Technician Assigned", 'A'},
                              {"Technician In", 'I'},
                              {"Technician Out", 'R'},
                              {"Technician Xfer From", 'F'}};

// The marker the recipient list keeps on the typed-address entry.
constexpr int kTypedAddress = -1;

// Counts QChar units. A text that is already short enough comes back whole.
QString CutTo(const QString& text, int length)
{
    return text.left(length);
}

} // namespace

CTemplateAboutDlg::CTemplateAboutDlg(QWidget* parent) : CDialog(parent, 180, 60)
{
    setObjectName(QStringLiteral("CTemplateAboutDlg"));
    setWindowTitle(QStringLiteral("About qvcomposer"));
    AddStatic(QStringLiteral("qvcomposer Version 1.0"), 40, 10, 130, 8);
    AddButton(IDOK, QStringLiteral("OK"), 123, 38, 50, 14, true);
}

// Only builds and connects the controls; the language settings and the file named on the command
// line are read in OnInitDialog. The labels get ids too, because they are shown and hidden by id
// along with their fields.
CTemplateEditorDlg::CTemplateEditorDlg(const QString& fileName, std::filesystem::path languageFile,
                                       QWidget* parent)
    : CDialog(parent, 400, 300), m_strCmdLineFile(fileName), m_LanguageFile(std::move(languageFile))
{
    setObjectName(QStringLiteral("CTemplateEditorDlg"));
    AddStatic(QStringLiteral("Description"), 7, 7, 50, 8, 1018);
    AddControl<QLineEdit>(IDC_TPL_DESCRIPTION, 60, 5, 265, 12);
    AddStatic(QStringLiteral("TO:"), 7, 22, 50, 8, 1010);
    auto* to = AddControl<QComboBox>(IDC_TPL_TO, 60, 20, 265, 100);
    to->setEditable(true);
    AddStatic(QStringLiteral("You may select a recipient from the pulldown list below. or type in "
                             "an actual fixed email address"),
              60, 35, 265, 16, 1029)
        ->setWordWrap(true);
    AddStatic(QStringLiteral("CC:"), 7, 55, 50, 8, 1011);
    AddControl<QLineEdit>(IDC_TPL_CC, 60, 53, 265, 12);
    AddStatic(QStringLiteral("BCC:"), 7, 70, 50, 8, 1013);
    AddControl<QLineEdit>(IDC_TPL_BCC, 60, 68, 265, 12);
    AddStatic(QStringLiteral("SUBJECT:"), 7, 85, 50, 8, 1012);
    AddControl<QLineEdit>(IDC_TPL_SUBJECT, 60, 83, 265, 12);
    AddStatic(QStringLiteral("To insert a field, first select the desired set, then select the "
                             "desired field."),
              7, 100, 318, 8, 1025);
    AddStatic(QStringLiteral("Sets"), 7, 114, 30, 8, 1026);
    AddControl<QComboBox>(IDC_TPL_SETS, 40, 112, 120, 100);
    AddStatic(QStringLiteral("Fields"), 170, 114, 30, 8, 1027);
    AddControl<QComboBox>(IDC_TPL_FIELDS, 205, 112, 120, 100);
    m_pBody = AddControl<QPlainTextEdit>(IDC_TPL_BODY, 7, 130, 318, 163);
    m_pBody->setObjectName(QStringLiteral("body"));
    m_pBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    AddButton(IDC_TPL_NEW, QStringLiteral("&New"), 338, 5, 55, 14);
    AddButton(IDC_TPL_OPEN, QStringLiteral("&Open"), 338, 22, 55, 14);
    AddButton(IDC_TPL_SAVE, QStringLiteral("&Save"), 338, 39, 55, 14);
    AddButton(IDC_TPL_SAVEAS, QStringLiteral("Save &As..."), 338, 56, 55, 14);
    AddButton(IDC_TPL_PRINT, QStringLiteral("&Print"), 338, 73, 55, 14);
    AddButton(IDC_TPL_HELP, QStringLiteral("Help"), 338, 262, 55, 14);
    AddButton(IDC_TPL_CLOSE, QStringLiteral("Close"), 338, 279, 55, 14);
    // Close ends the dialog as Cancel does; the other buttons issue their commands.
    for (int id :
         {IDC_TPL_NEW, IDC_TPL_OPEN, IDC_TPL_SAVE, IDC_TPL_SAVEAS, IDC_TPL_PRINT, IDC_TPL_HELP})
        connect(Item<QPushButton>(id), &QPushButton::clicked, this, [this, id] { OnCommand(id); });

    // The activated signal comes from a choice by the user, not from filling the list in code, and
    // it also comes when the same entry is chosen again. That lets the user insert the same field
    // twice in a row.
    connect(Item<QComboBox>(IDC_TPL_SETS), &QComboBox::activated, this,
            [this] { OnSetSelected(); });
    connect(Item<QComboBox>(IDC_TPL_FIELDS), &QComboBox::activated, this,
            [this] { OnFieldSelected(); });

    // The window manager's menu cannot take items; the About box sits on the context menu.
    auto* about = new QAction(QStringLiteral("&About qvcomposer..."), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, [this] { OnAbout(); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

CTemplateEditorDlg::~CTemplateEditorDlg() = default;

bool CTemplateEditorDlg::OnInitDialog()
{
    m_Language.Read(m_LanguageFile);
    m_pBody->setFont(m_Language.Font());
    // The distance is in pixels and is measured with the font set just before, so the order
    // matters. With a tab size of 4 and a space 8 pixels wide it is 32. A size of zero or less
    // counts as 1.
    m_pBody->setTabStopDistance(m_pBody->fontMetrics().horizontalAdvance(QLatin1Char(' '))
                                * qMax(1, m_Language.nTabSize));
    if (m_Language.bShowWhitespace) {
        QTextOption option = m_pBody->document()->defaultTextOption();
        option.setFlags(option.flags() | QTextOption::ShowTabsAndSpaces);
        m_pBody->document()->setDefaultTextOption(option);
    }
    // A colour marked automatic is left out, so the palette keeps the one the control already has.
    if (const TemplateColorGroup* text = m_Language.FindGroup("Text")) {
        QPalette palette = m_pBody->palette();
        if (!text->bForeAutomatic)
            palette.setColor(QPalette::Text, text->crForeground);
        if (!text->bBackAutomatic)
            palette.setColor(QPalette::Base, text->crBackground);
        m_pBody->setPalette(palette);
    }
    m_pHighlighter = new CTemplateHighlighter(m_pBody->document(), m_Language);
    m_pBody->installEventFilter(this);

    UpdateTitle();
    // Nothing can be edited until there is a template: New, Open or a file from the command line
    // brings the controls up.
    ShowEditControls(false);
    ShowItem(IDC_TPL_FIELDS, false);
    // If this load fails, the message has been shown already and the dialog stays untitled with
    // its editing controls hidden.
    if (!m_strCmdLineFile.isEmpty() && LoadTemplateFile(m_strCmdLineFile)) {
        // The absolute path keeps later saves on the same file even if the working folder changes.
        m_strFileName = CutTo(QFileInfo(m_strCmdLineFile).absoluteFilePath(), 500);
        UpdateTitle();
        ShowEditControls(true);
        ShowItem(IDC_TPL_FIELDS, false);
        // Setting the text cleared the flag. It is raised again because the document doesn't see
        // edits in the header controls, so closing asks about saving even when nothing was typed
        // in the body.
        m_pBody->document()->setModified(true);
        ShowHeaderFields();
    }
    FillSetCombo();
    FillRecipientCombo();
    return true;
}

bool CTemplateEditorDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_TPL_NEW:
        OnNew();
        return true;
    case IDC_TPL_OPEN:
        OnOpen();
        return true;
    case IDC_TPL_SAVE:
        OnSave();
        return true;
    case IDC_TPL_SAVEAS:
        OnSaveAs();
        return true;
    case IDC_TPL_PRINT:
        OnPrint();
        return true;
    case IDC_TPL_HELP:
        OnHelp();
        return true;
    default:
        return CDialog::OnCommand(id);
    }
}

// Returning true swallows the key because the text was inserted here; returning false leaves it to
// the body control.
bool CTemplateEditorDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pBody || event->type() != QEvent::KeyPress)
        return CDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    QTextCursor cursor = m_pBody->textCursor();
    if (key->key() == Qt::Key_Tab && m_Language.bReplaceTabs) {
        const int tab = qMax(1, m_Language.nTabSize);
        const int column = cursor.positionInBlock();
        // Fills up to the next tab stop, not by a fixed width. With a tab size of 4, column 6 gets
        // 2 spaces and column 8 gets 4. The column counts characters, so a tab already in the line
        // counts as one.
        cursor.insertText(QString(tab - column % tab, QLatin1Char(' ')));
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_Language.bAutoIndent) {
        const QString line = cursor.block().text();
        int indent = 0;
        while (indent < line.size()
               && (line[indent] == QLatin1Char(' ') || line[indent] == QLatin1Char('\t')))
            ++indent;
        // The new line repeats the leading blanks and tabs of the current one, but no more than
        // stand before the cursor. In a line indented by 8 with the cursor at 3, the new line gets
        // 3.
        cursor.insertText(QLatin1Char('\n') + line.left(qMin(indent, cursor.positionInBlock())));
        return true;
    }
    return false;
}

void CTemplateEditorDlg::UpdateTitle()
{
    setWindowTitle(QStringLiteral("qvcomposer - ")
                   + (m_strFileName.isEmpty() ? QStringLiteral("Untitled") : m_strFileName));
}

// Callers hide the Fields list right after this, since it is wanted only once a set has been
// chosen.
void CTemplateEditorDlg::ShowEditControls(bool show)
{
    for (int id : kEditControls)
        ShowItem(id, show);
}

// Returns true when the caller may drop the current text: nothing was modified, the save worked,
// or the user answered No. Cancel and a failed save both return false and must stop the caller.
bool CTemplateEditorDlg::PromptSave()
{
    if (!m_pBody->document()->isModified())
        return true;
    const QString name = m_strFileName.isEmpty() ? QStringLiteral("Untitled") : m_strFileName;
    const int answer = MessageBox(this, QStringLiteral("Save changes to ") + name + "?",
                                  QStringLiteral("qvcomposer"), MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDYES)
        return Save();
    return answer == IDNO;
}

// Common end of New and Open. m_Header must hold the new header by now, because the controls are
// filled from it.
void CTemplateEditorDlg::StartEditing()
{
    ShowEditControls(true);
    ShowItem(IDC_TPL_FIELDS, false);
    m_pBody->document()->setModified(true);
    ShowHeaderFields();
    m_pBody->setFocus();
}

void CTemplateEditorDlg::OnNew()
{
    if (!PromptSave())
        return;
    // Without a name, the next Save goes through Save As.
    m_strFileName.clear();
    m_pBody->setPlainText(QString());
    UpdateTitle();
    m_Header = TEMPLATE_HEADER();
    StartEditing();
}

void CTemplateEditorDlg::OnOpen()
{
    if (!PromptSave())
        return;
    OpenFile();
}

void CTemplateEditorDlg::OpenFile()
{
    const QString chosen = qv::ui::AskOpenFileName(this, QStringLiteral("Open"), m_strFileName,
                                                   QString::fromLatin1(kFilter));
    if (!chosen.isEmpty()) {
        // The name follows only a successful load. After a failure the old text still stands in
        // the editor and must keep its old name.
        if (LoadTemplateFile(chosen))
            m_strFileName = chosen;
        UpdateTitle();
    }
    // Also reached when no file was chosen or the load failed; the header controls are then filled
    // from the header that is still in m_Header.
    StartEditing();
}

// Collects header and body in local variables and hands them over only after the last read, so a
// failed load leaves the current template as it was. It shows its own message before returning
// false.
bool CTemplateEditorDlg::LoadTemplateFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(QStringLiteral("%1 was not found.").arg(fileName), MB_ICONEXCLAMATION);
        return false;
    }
    constexpr qint64 kPiece = 512000;
    std::string body;
    TEMPLATE_HEADER header;
    // Each piece is converted by itself, with the same header object passed along. A file of
    // 1,200,000 bytes comes as 512,000, 512,000 and 176,000 bytes, and then an empty piece ends
    // the loop.
    for (;;) {
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty())
            break;
        std::string text(piece.constData(), static_cast<size_t>(piece.size()));
        ConvertTemplateOnLoad(text, header);
        body += text;
    }
    // An empty piece means either the end of the file or a read error, and only this check tells
    // them apart.
    if (file.error() != QFileDevice::NoError) {
        AfxMessageBox(QStringLiteral("An error occurred while reading %1.").arg(fileName),
                      MB_ICONEXCLAMATION);
        return false;
    }
    m_Header = header;
    // The body shows LF line ends; the file keeps CR LF.
    QString shown = qv::os::FromCp1252(body);
    shown.remove(QLatin1Char('\r'));
    m_pBody->setPlainText(shown);
    return true;
}

bool CTemplateEditorDlg::SaveTemplateText(const QString& fileName)
{
    // A file nobody may write is read-only for the supervisor too, as the read-only mark is.
    const QFileInfo info(fileName);
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A file with mode 0444 has none of the three write bits and is refused even where isWritable
    // says yes. A file that doesn't exist yet passes.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite))) {
        AfxMessageBox(QStringLiteral("The file '%1' exists and is read-only. Please save to a "
                                     "different filename.")
                          .arg(fileName),
                      MB_ICONEXCLAMATION);
        return false;
    }
    std::string text = qv::os::ToCp1252(m_pBody->toPlainText());
    ConvertTemplateOnSave(text, m_Header);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed open, a
    // short write or a failed commit leaves the old template intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), static_cast<qint64>(text.size()))
            != static_cast<qint64>(text.size())
        || !file.commit()) {
        AfxMessageBox(QStringLiteral("An error occurred while writing %1.").arg(fileName),
                      MB_ICONEXCLAMATION);
        return false;
    }
    // Cleared only after the commit, so that after a failed save PromptSave still asks.
    m_pBody->document()->setModified(false);
    return true;
}

// Returns true only when the file has been written. An untitled template goes to SaveAs, which
// collects the header itself.
bool CTemplateEditorDlg::Save()
{
    if (m_strFileName.isEmpty())
        return SaveAs();
    if (!CollectHeaderFields())
        return false;
    if (!SaveTemplateText(m_strFileName))
        return false;
    UpdateTitle();
    return true;
}

bool CTemplateEditorDlg::SaveAs()
{
    // The header is checked before a name is asked for, so a blank TO line stops the save without
    // opening the file dialog.
    if (!CollectHeaderFields())
        return false;
    const QString chosen = qv::ui::AskSaveFileName(this, QStringLiteral("Save As"), m_strFileName,
                                                   QString::fromLatin1(kFilter));
    if (chosen.isEmpty())
        return false;
    QString name = chosen;
    // The name letter becomes letter.tes, while letter.txt keeps its own ending.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".tes");
    if (!SaveTemplateText(name))
        return false;
    // Taken over only after the write, so a failed Save As leaves the template under its former
    // name.
    m_strFileName = name;
    UpdateTitle();
    return true;
}

void CTemplateEditorDlg::OnCancel()
{
    if (PromptSave()) {
        EndDialog(IDCANCEL);
        return;
    }
    m_pBody->setFocus();
}

// Prints the body text alone; the header fields are separate controls and don't appear on the
// paper.
void CTemplateEditorDlg::OnPrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        m_pBody->print(&printer);
}

void CTemplateEditorDlg::OnHelp()
{
    const QString page
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("QVHelp.htm"));
    qv::os::OpenHelpPage(page, 15000);
}

void CTemplateEditorDlg::OnAbout()
{
    CTemplateAboutDlg about(this);
    about.DoModal();
}

void CTemplateEditorDlg::FillSetCombo()
{
    auto* sets = Item<QComboBox>(IDC_TPL_SETS);
    sets->clear();
    for (const SetEntry& entry : kSets)
        sets->addItem(QString::fromLatin1(entry.szText), QChar::fromLatin1(entry.cCategory));
    sets->setCurrentIndex(0);
}

void CTemplateEditorDlg::FillFieldCombo(char category)
{
    auto* fields = Item<QComboBox>(IDC_TPL_FIELDS);
    fields->clear();
    for (int n = 0; n < kTemplateFieldCount; ++n)
        if (g_TemplateFields[n].cCategory == category)
            fields->addItem(QString::fromLatin1(g_TemplateFields[n].szName));
    // For a category without fields the list is empty and the index stays at -1, which
    // OnFieldSelected ignores.
    fields->setCurrentIndex(0);
}

void CTemplateEditorDlg::OnSetSelected()
{
    auto* sets = Item<QComboBox>(IDC_TPL_SETS);
    const int index = sets->currentIndex();
    // Choosing the blank entry changes nothing: the category and the field list of the last set
    // remain.
    if (index <= 0)
        return;
    m_cCategory = kSets[index].cCategory;
    FillFieldCombo(m_cCategory);
    ShowItem(IDC_TPL_FIELDS, true);
}

void CTemplateEditorDlg::OnFieldSelected()
{
    auto* fields = Item<QComboBox>(IDC_TPL_FIELDS);
    if (fields->currentIndex() < 0 || !m_cCategory)
        return;
    // Writes the code at the cursor, replacing any selection. For the set User Fields and a field
    // listed as Name it would be %U.Name%.
    m_pBody->insertPlainText(QStringLiteral("%") + QLatin1Char(m_cCategory) + "."
                             + fields->currentText() + "%");
    m_pBody->setFocus();
    // The list goes away after each insertion, so the next field begins with choosing a set again.
    ShowItem(IDC_TPL_FIELDS, false);
}

// Rebuilds the TO list from m_Header.strTo. A typed address goes in front of the six fixed entries
// and moves them down by one, which is why each entry carries its table position as data.
void CTemplateEditorDlg::FillRecipientCombo()
{
    auto* to = Item<QComboBox>(IDC_TPL_TO);
    to->clear();
    to->lineEdit()->setMaxLength(100);
    int selected = -1;
    int typed = -1;
    for (int n = 0; n < 6; ++n)
        if (m_Header.strTo == g_TemplateRecipients[n].szCode)
            selected = n;
    // Whatever is none of the six codes is an address the user typed, kept as it is.
    if (!m_Header.strTo.empty() && selected < 0) {
        to->addItem(qv::os::FromCp1252(m_Header.strTo), kTypedAddress);
        typed = 0;
    }
    for (int n = 0; n < 6; ++n)
        to->addItem(QString::fromLatin1(g_TemplateRecipients[n].szDisplay), n);
    // Without a typed entry the list and table positions agree, so %USER% selects entry 1
    // directly. An empty TO falls back to entry 0, the sender.
    if (typed >= 0)
        to->setCurrentIndex(typed);
    else
        to->setCurrentIndex(selected >= 0 ? selected : 0);
}

void CTemplateEditorDlg::ShowHeaderFields()
{
    ShowItem(IDC_TPL_TO, true);
    ShowItem(1010, true);
    FillRecipientCombo();
    SetDlgItemText(IDC_TPL_CC, qv::os::FromCp1252(m_Header.strCc));
    SetDlgItemText(IDC_TPL_BCC, qv::os::FromCp1252(m_Header.strBcc));
    SetDlgItemText(IDC_TPL_SUBJECT, qv::os::FromCp1252(m_Header.strSubject));
    SetDlgItemText(IDC_TPL_DESCRIPTION, qv::os::FromCp1252(m_Header.strDescription));
}

// Copies the controls into m_Header and returns false when the TO line is blank. The other fields
// may be empty, and they have been stored by then even if the result is false.
bool CTemplateEditorDlg::CollectHeaderFields()
{
    // Cuts to 99 characters before the conversion to the code page; the TO line has its own limit
    // of 100.
    auto take = [this](int id) { return qv::os::ToCp1252(CutTo(GetDlgItemText(id), 99)); };
    m_Header.strCc = take(IDC_TPL_CC);
    m_Header.strBcc = take(IDC_TPL_BCC);
    m_Header.strSubject = take(IDC_TPL_SUBJECT);
    m_Header.strDescription = take(IDC_TPL_DESCRIPTION);

    auto* to = Item<QComboBox>(IDC_TPL_TO);
    const int index = to->currentIndex();
    // A text typed over the list no longer matches the entry it started from.
    const bool listed = index >= 0 && to->currentText() == to->itemText(index);
    // There are three cases. Text that differs from the chosen entry, such as User changed to
    // User2, is stored as typed. The entry marked kTypedAddress gives back its own text, and a
    // fixed entry gives its code, so User becomes %USER%.
    std::string value;
    if (!listed)
        value = qv::os::ToCp1252(CutTo(to->currentText(), 100));
    else if (to->itemData(index).toInt() == kTypedAddress)
        value = qv::os::ToCp1252(to->itemText(index));
    else
        value = g_TemplateRecipients[to->itemData(index).toInt()].szCode;
    m_Header.strTo = value;
    if (value.empty()) {
        AfxMessageBox(QStringLiteral("Blank 'TO' line. Recipient address is required. \nFile NOT "
                                     "saved. Please correct."),
                      MB_ICONINFORMATION);
        return false;
    }
    return true;
}
