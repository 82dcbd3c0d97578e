/*
 * Lets the person pick a file and, when it lies outside the target folder, offers to copy or move
 * it there. ChooseFile runs the whole course: it asks for the file, prepares the folder, fills the
 * members that OnInitDialog reads and then shows the dialog. m_strSourcePath carries the result:
 * it starts as the chosen path, and OnOK replaces it with the new one after a copy or move. The
 * mode must be set beforehand, and m_bCancelled tells the caller that nothing was chosen.
 */
#include "CAttachmentOptionsDlg.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "Paths.h"
#include "UiHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryFile>
#include <cstdio>

namespace {

// Filters are pairs of a description and a pattern, separated by "|" and closed by "||".
constexpr const char* kAttachFilter = "All Files(*.*)|*.*||";
constexpr const char* kPictureFilter
    = "JPG Files (*.JPG)|*.JPG|PNG Files (*.PNG)|*.PNG|TIFF Files (*.TIF)|*.TIF|"
      "BMP Files (*.BMP)|*.BMP|ZSoft PCX Files (*.PCX)|*.PCX|Targa Files (*.TGA)|*.TGA|"
      "Windows Metafiles (*.WMF)|*.WMF|All files (*.*)|*.*||";

// The data directory's folder as a host path: an existing one in whatever case it has, else the
// name as given beside the existing data directory.
QString HostDataFolder(const char* name)
{
    std::string stored = name;
    PrefixDataFolder(stored);
    return QString::fromStdString(qv::os::ResolvePath(stored).string());
}

bool SameFolder(const QString& a, const QString& b)
{
    // cleanPath removes a trailing slash and resolves "." and "..", so "/data/ATTACH/" and
    // "/data/x/../attach" count as the same folder.
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

bool FileExistsIn(const QString& folder, const QString& name)
{
    return qv::os::FindExisting(std::filesystem::path(folder.toStdString()) / name.toStdString())
        .has_value();
}

} // namespace

CAttachmentOptionsDlg::CAttachmentOptionsDlg(QWidget* parent) : CDialog(parent, 280, 170)
{
    setObjectName(QStringLiteral("AttachmentOptionsDlg"));
    setWindowTitle(QStringLiteral("Attachment Options"));
    AddControl<QLineEdit>(IDC_SOURCE, 7, 7, 266, 12)->setReadOnly(true);
    auto* explanation = AddStatic(QString(), 7, 23, 266, 24, IDC_EXPLANATION);
    explanation->setWordWrap(true);
    AddControl<QRadioButton>(IDC_COPY, 14, 50, 250, 10)
        ->setText(QStringLiteral("Copy the file to Quorvane's Attachment directory."));
    AddControl<QRadioButton>(IDC_MOVE, 14, 62, 250, 10)
        ->setText(QStringLiteral("Move the file to Quorvane's Attachment directory."));
    AddControl<QRadioButton>(IDC_LEAVE, 14, 74, 250, 10)
        ->setText(QStringLiteral("Leave the file alone."));
    auto* notice = AddStatic(QString(), 7, 90, 266, 18, IDC_CLASH_NOTICE);
    notice->setWordWrap(true);
    // The clash choice is a group of its own, apart from copy/move/leave.
    auto* replace = new QRadioButton(QStringLiteral("Replace the old file"), this);
    Place(replace, 14, 110, 120, 10);
    // Buttons created by hand are registered under their ids, so that the calls that take an id
    // can reach them.
    RegisterItem(IDC_REPLACE, replace);
    auto* rename = new QRadioButton(QStringLiteral("Rename the new file"), this);
    Place(rename, 14, 122, 120, 10);
    RegisterItem(IDC_RENAME, rename);
    // Radio buttons with the same parent exclude each other by default, so choosing Replace or
    // Rename would otherwise clear Copy or Move. With that turned off, the click handlers below
    // keep the pair exclusive.
    replace->setAutoExclusive(false);
    rename->setAutoExclusive(false);
    AddControl<QLineEdit>(IDC_NEW_NAME, 136, 121, 137, 12);
    AddButton(IDOK, QStringLiteral("OK"), 168, 150, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 223, 150, 50, 14);

    // The clicked signal comes from the person's action and not from setChecked, so selecting a
    // button in code does not start these handlers.
    for (int id : {IDC_COPY, IDC_MOVE})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnCopyOrMove(); });
    connect(Item<QRadioButton>(IDC_LEAVE), &QRadioButton::clicked, this, [this] { OnLeave(); });
    // Without automatic exclusion a click on the button already chosen would clear it, so the
    // handler sets both states again.
    connect(replace, &QRadioButton::clicked, this, [this] {
        CheckDlgButton(IDC_REPLACE, 1);
        CheckDlgButton(IDC_RENAME, 0);
        EnableItem(IDC_NEW_NAME, false);
    });
    connect(rename, &QRadioButton::clicked, this, [this] {
        CheckDlgButton(IDC_RENAME, 1);
        CheckDlgButton(IDC_REPLACE, 0);
        EnableItem(IDC_NEW_NAME, true);
    });
}

QString CAttachmentOptionsDlg::FolderWord() const
{
    return m_nMode == kModePictures ? QStringLiteral("Pictures") : QStringLiteral("Attachments");
}

QString CAttachmentOptionsDlg::ChooseFile()
{
    const bool pictures = m_nMode == kModePictures;
    const QString chosen = qv::ui::AskOpenFileName(
        this, pictures ? QStringLiteral("Picture to Load") : QStringLiteral("File to Attach"),
        QString(), QString::fromLatin1(pictures ? kPictureFilter : kAttachFilter));
    if (chosen.isEmpty()) {
        m_bCancelled = 1;
        return {};
    }
    m_strTargetFolder = HostDataFolder(pictures ? "PICS" : "ATTACH");
    // A folder that cannot be created does not end the choice: the dialog still opens with copy
    // and move disabled, and the file can be used where it is.
    if (!QFileInfo(m_strTargetFolder).isDir() && !QDir().mkpath(m_strTargetFolder)) {
        AfxMessageBox(QStringLiteral("Unable to create directory %1").arg(m_strTargetFolder));
        m_bTargetAvailable = 0;
    }
    const QFileInfo info(chosen);
    // Only the file's immediate folder is compared. A file directly in the target folder needs no
    // dialog, while one in a subfolder of it still gets the question.
    if (SameFolder(info.absolutePath(), m_strTargetFolder))
        return chosen;
    m_strFileName = info.fileName();
    m_strSourcePath = chosen;
    // On OK this is the original path if the file was left alone, or the path of the new copy.
    if (DoModal() == IDOK)
        return m_strSourcePath;
    m_bCancelled = 1;
    return {};
}

bool CAttachmentOptionsDlg::OnInitDialog()
{
    SetDlgItemText(IDC_SOURCE, m_strSourcePath);
    SetDlgItemText(IDC_NEW_NAME, m_strFileName);
    EnableItem(IDC_COPY, m_bTargetAvailable != 0);
    EnableItem(IDC_MOVE, m_bTargetAvailable != 0);
    // Leaving the file alone is the starting choice, so pressing OK at once touches no file.
    CheckDlgButton(IDC_LEAVE, 1);
    ShowClashControls(false);
    // The clash is worked out once, for the original name; a name typed later is checked in OnOK.
    // The notice and its choices stay hidden until copy or move is picked, as leaving the file
    // cannot clash.
    m_bNameClash = !m_strFileName.isEmpty() && FileExistsIn(m_strTargetFolder, m_strFileName);
    const QString word = FolderWord();
    setWindowTitle(m_nMode == kModePictures ? QStringLiteral("Picture Options")
                                            : QStringLiteral("Attachment Options"));
    if (m_nMode == kModePictures) {
        SetDlgItemText(IDC_COPY, QStringLiteral("Copy the file to Quorvane's Pictures directory."));
        SetDlgItemText(IDC_MOVE, QStringLiteral("Move the file to Quorvane's Pictures directory."));
    }
    SetDlgItemText(
        IDC_EXPLANATION,
        QStringLiteral("This file is not in Quorvane's ") + word
            + QStringLiteral(" directory. It may be easier for others to access it")
            + QStringLiteral(" if it is copied to Quorvane's common data storage area."));
    SetDlgItemText(IDC_CLASH_NOTICE,
                   QStringLiteral("This file name already exists in Quorvane's ") + word
                       + QStringLiteral(" directory. It may or may not be the same file."));
    return CDialog::OnInitDialog();
}

void CAttachmentOptionsDlg::ShowClashControls(bool show)
{
    for (int id : {IDC_CLASH_NOTICE, IDC_REPLACE, IDC_RENAME, IDC_NEW_NAME})
        ShowItem(id, show);
}

void CAttachmentOptionsDlg::OnCopyOrMove()
{
    if (!m_bNameClash)
        return;
    ShowClashControls(true);
    // Rename is preselected, so replacing the old file takes a deliberate click. Changing between
    // copy and move comes through here again and resets the choice to rename.
    CheckDlgButton(IDC_RENAME, 1);
    CheckDlgButton(IDC_REPLACE, 0);
    EnableItem(IDC_NEW_NAME, true);
}

void CAttachmentOptionsDlg::OnLeave()
{
    ShowClashControls(false);
}

bool CAttachmentOptionsDlg::CopyInto(const QString& source, const QString& destination,
                                     bool replace)
{
    // QFile::copy refuses an existing destination, so a file that appeared there after the clash
    // check is not overwritten.
    if (!replace)
        return QFile::copy(source, destination);
    // The temporary file is made in the destination's own folder because rename works only within
    // one file system.
    QTemporaryFile temp(QFileInfo(destination).absolutePath() + QStringLiteral("/.qvcopyXXXXXX"));
    if (!temp.open())
        return false;
    const QString tempPath = temp.fileName();
    temp.close();
    // QFile::copy does not overwrite; the empty placeholder goes first.
    QFile::remove(tempPath);
    // The object only served to find a free name. Once the copy stands under it, the rename moves
    // it away or the failure branch deletes it.
    temp.setAutoRemove(false);
    if (!QFile::copy(source, tempPath))
        return false;
    // rename(2) replaces the old file in one step.
    if (std::rename(QFile::encodeName(tempPath).constData(),
                    QFile::encodeName(destination).constData())
        != 0) {
        // The old file is still in place here; only the unused copy is deleted.
        QFile::remove(tempPath);
        return false;
    }
    return true;
}

void CAttachmentOptionsDlg::OnOK()
{
    const bool copy = IsDlgButtonChecked(IDC_COPY) != 0;
    const bool move = IsDlgButtonChecked(IDC_MOVE) != 0;
    // The source path stays as it is, so ChooseFile returns the file the person picked.
    if (!copy && !move) {
        CDialog::OnOK();
        return;
    }
    QString destination = m_strTargetFolder + QLatin1Char('/') + m_strFileName;
    bool replace = false;
    // Without a clash the file keeps its own name. With one, either the existing file becomes the
    // destination or the typed name does: "b.pdf" for a clashing "a.pdf" gives the target folder
    // plus "/b.pdf".
    if (m_bNameClash) {
        if (IsDlgButtonChecked(IDC_REPLACE)) {
            replace = true;
            // The existing file in the case the folder has it.
            if (auto found = qv::os::FindExisting(destination.toStdString()))
                destination = QString::fromStdString(found->string());
        } else {
            const QString newName = GetDlgItemText(IDC_NEW_NAME);
            if (!newName.isEmpty()) {
                const bool plain = IsPlainFileName(qv::os::ToCp1252(newName));
                // A name that is not plain is turned down with the same message as one already
                // taken.
                if (!plain || FileExistsIn(m_strTargetFolder, newName)) {
                    AfxMessageBox(QStringLiteral("Renamed file already exist in Quorvane's ")
                                  + FolderWord()
                                  + QStringLiteral(" directory, please choose another name"));
                    FocusItem(IDC_NEW_NAME);
                    if (auto* edit = Item<QLineEdit>(IDC_NEW_NAME))
                        edit->selectAll();
                    // Returning without CDialog::OnOK keeps the dialog open, with the name
                    // selected for retyping.
                    return;
                }
                destination = m_strTargetFolder + QLatin1Char('/') + newName;
            }
        }
    }
    // A failed copy also leaves the dialog open and the source untouched, so another choice can be
    // made.
    if (!CopyInto(m_strSourcePath, destination, replace)) {
        AfxMessageBox(replace    ? QStringLiteral("Error Replacing File")
                          : move ? QStringLiteral("Error Moving File")
                                 : QStringLiteral("Error Copying File"));
        return;
    }
    // The source is deleted only after the copy has succeeded. If the deletion fails, the person
    // is told, but the new copy still becomes the result and both files remain.
    if (move && !QFile::remove(m_strSourcePath))
        AfxMessageBox(QStringLiteral("Error Deleting File after copy during move"));
    // Must be set before the dialog closes, since ChooseFile returns this member once DoModal
    // ends.
    m_strSourcePath = destination;
    CDialog::OnOK();
}

void CAttachmentOptionsDlg::OnCancel()
{
    CDialog::OnCancel();
}
