/*
 * Lists the files of the notes folder and opens the chosen one. CNotesDlg fills its list when it
 * is initialised, and a double-click or the Launch button both end in OnLaunch. That sends .nts
 * files to the modal CNtsViewerDlg and other names to OpenFileForUser. The viewer takes its path
 * through m_strPath, which has to be set before DoModal because the file is loaded during
 * initialisation.
 */
#include "CNotesDlg.h"

#include "CAttachIcon.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "Paths.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kHelpContextNotes = 9002;

// Gives the folder in its stored form with backslashes; OnLaunch turns the joined path into a host
// path with ResolvePath.
std::string NotesFolderStored()
{
    std::string folder = "NOTES";
    PrefixDataFolder(folder);
    return folder;
}

bool IsNoteFile(const QString& name)
{
    return name.endsWith(QStringLiteral(".nts"), Qt::CaseInsensitive);
}

} // namespace

CNotesDlg::CNotesDlg(QWidget* parent) : CDialog(parent, 253, 204)
{
    setObjectName(QStringLiteral("NotesDlg"));
    setWindowTitle(QStringLiteral("Notes"));
    auto* list = AddControl<QListWidget>(IDC_LIST, 7, 7, 239, 160);
    AddStatic(QStringLiteral("To view, double-click filename."), 7, 170, 239, 8);
    AddButton(IDC_LAUNCH, QStringLiteral("Launch"), 7, 183, 50, 14);
    AddButton(IDOK, QStringLiteral("Close"), 141, 183, 50, 14, true);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("Help"), 196, 183, 50, 14);
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnLaunch(); });
    connect(Item<QPushButton>(IDC_LAUNCH), &QPushButton::clicked, this, [this] { OnLaunch(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpContextNotes); });
}

bool CNotesDlg::OnInitDialog()
{
    FillList();
    return CDialog::OnInitDialog();
}

void CNotesDlg::FillList()
{
    auto* list = Item<QListWidget>(IDC_LIST);
    list->clear();
    const auto entries
        = qv::os::ListMatching(NotesFolderStored() + "\\*.*", qv::os::ListKind::Both);
    QStringList names;
    for (const auto& entry : entries) {
        const QString name = QString::fromStdString(entry.filename().string());
        // Leaves out hidden names, and with them the entries "." and "..".
        if (!name.startsWith(QLatin1Char('.')))
            names << name;
    }
    // Sorted as the desktop lists files, ignoring case.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    list->addItems(names);
    // Tested after the filter, so a folder holding nothing but dot names is reported as empty too.
    if (names.isEmpty())
        AfxMessageBox(QStringLiteral("The Notes directory is empty"), MB_OK | MB_ICONERROR);
}

void CNotesDlg::OnLaunch()
{
    QListWidgetItem* item = Item<QListWidget>(IDC_LIST)->currentItem();
    // Launch can be pressed with no current row; nothing happens then.
    if (!item)
        return;
    const QString name = item->text();
    // The listing gives names of files that exist; the joined path is found ignoring case.
    const std::string stored = NotesFolderStored() + "\\" + qv::os::ToCp1252(name);
    const QString path = QString::fromStdString(qv::os::ResolvePath(stored).string());
    if (IsNoteFile(name)) {
        CNtsViewerDlg viewer(this);
        viewer.m_strPath = path;
        viewer.DoModal();
        return;
    }
    OpenFileForUser(path);
}

CNtsViewerDlg::CNtsViewerDlg(QWidget* parent) : CDialog(parent, 304, 246)
{
    setObjectName(QStringLiteral("NtsViewerDlg"));
    setWindowTitle(QStringLiteral("NTS"));
    setSizeGripEnabled(true);
    auto* edit = AddControl<QPlainTextEdit>(IDC_TEXT, 0, 0, 304, 246);
    edit->setReadOnly(true);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

bool CNtsViewerDlg::OnInitDialog()
{
    SetResize(IDC_TEXT, QPointF(0, 0), QPointF(1, 1));
    if (!m_strPath.isEmpty())
        LoadFile();
    // Deselect once the text is in, as the edit selects it all when it gets the focus.
    QTimer::singleShot(0, this, [this] { OnDeselect(); });
    return CDialog::OnInitDialog();
}

// Opening and reading are checked apart: readAll has no failure result of its own, so file.error()
// tells a failed read from an empty file. On either failure the message is shown and the viewer
// stays open without text.
int CNtsViewerDlg::LoadFile()
{
    QFile file(m_strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        AfxMessageBox(file.errorString(), MB_OK);
        return 0;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        AfxMessageBox(QStringLiteral("Access not allowed to NTS File (%1)\n\nError Code: %2")
                          .arg(m_strPath)
                          .arg(static_cast<int>(file.error())),
                      MB_OK | MB_ICONERROR);
        return 0;
    }
    // The bytes are decoded as Windows-1252, one character per byte, whatever the system's own
    // encoding is.
    SetDlgItemText(
        IDC_TEXT,
        qv::os::FromCp1252(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
    return 1;
}

void CNtsViewerDlg::OnDeselect()
{
    auto* edit = Item<QPlainTextEdit>(IDC_TEXT);
    // textCursor returns a copy, so clearing its selection changes nothing on screen until
    // setTextCursor hands it back.
    QTextCursor cursor = edit->textCursor();
    cursor.clearSelection();
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}
