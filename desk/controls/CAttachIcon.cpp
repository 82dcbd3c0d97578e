/*
 * Builds and runs the attachment rows of a window. The text of a row's edit is its only record of
 * the file and is kept in the shown form: attaching and filling write it through
 * ToAttachmentToken, while opening and saving read it back through FromAttachmentToken. The
 * buttons merely follow that text, and opening passes through a question when the file would run
 * as a program.
 */
#include "CAttachIcon.h"

#include "CAttachmentOptionsDlg.h"
#include "CDialog.h"
#include "Cp1252.h"
#include "LaunchFile.h"
#include "MessageBox.h"
#include "Paths.h"

#include <QAbstractButton>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// Files the desktop would run rather than show.
bool RunsAsProgram(const QFileInfo& info)
{
    // Folders usually carry the execute permission, which there means access, so they must be
    // ruled out before the check below.
    if (info.isDir())
        return false;
    static const QStringList kRunnable = {
        QStringLiteral("desktop"), QStringLiteral("sh"),       QStringLiteral("bash"),
        QStringLiteral("py"),      QStringLiteral("pl"),       QStringLiteral("rb"),
        QStringLiteral("exe"),     QStringLiteral("bat"),      QStringLiteral("cmd"),
        QStringLiteral("com"),     QStringLiteral("jar"),      QStringLiteral("run"),
        QStringLiteral("bin"),     QStringLiteral("appimage"), QStringLiteral("csh"),
        QStringLiteral("ksh"),     QStringLiteral("zsh"),      QStringLiteral("js"),
        QStringLiteral("vbs"),     QStringLiteral("ps1"),      QStringLiteral("msi"),
    };
    // The list catches scripts that lack the execute permission. Only the last suffix counts, in
    // any letter case: "report.pdf.SH" is asked about.
    return info.isExecutable() || kRunnable.contains(info.suffix(), Qt::CaseInsensitive);
}

} // namespace

int OpenFileForUser(const QString& storedPath)
{
    const std::string host = qv::os::HostPath(ToCp1252(storedPath));
    // A path that is not found skips the question and goes to LaunchFile, whose result is
    // returned.
    if (auto found = qv::os::FindExisting(host)) {
        const QFileInfo info(QString::fromStdString(found->string()));
        if (RunsAsProgram(info)
            && AfxMessageBox(QStringLiteral("%1 is a program or script.\n\nDo you want to run it?")
                                 .arg(info.absoluteFilePath()),
                             MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
                != IDYES)
            return 0;
    }
    return qv::ui::LaunchFile(storedPath);
}

void CAttachIcon::ShowAssociatedIcon(std::string_view realPath, QAbstractButton* openButton)
{
    if (!openButton || realPath.empty() || realPath.size() > 259)
        return;
    auto found = qv::os::FindExisting(qv::os::HostPath(realPath));
    // A missing file still gets the general file icon, so its button appears all the same.
    const QIcon icon = found
        ? QFileIconProvider().icon(QFileInfo(QString::fromStdString(found->string())))
        : QFileIconProvider().icon(QFileIconProvider::File);
    if (icon.isNull())
        return;
    openButton->setIcon(icon);
    openButton->show();
}

void CAttachIcon::AttachFile(CDialog* window, int editId, QAbstractButton* openButton,
                             QAbstractButton* removeButton)
{
    CAttachmentOptionsDlg options(window);
    // The mode has to be set before ChooseFile, which picks the filter and the target folder by
    // it.
    options.m_nMode = CAttachmentOptionsDlg::kModeAttachments;
    const QString path = options.ChooseFile();
    // After a cancel the row keeps the file it had.
    if (options.m_bCancelled)
        return;
    const std::string stored = ToCp1252(path);
    window->SetDlgItemText(editId, FromCp1252(ToAttachmentToken(stored)));
    // The icon is looked up by the chosen path, since the shown form names no real file.
    ShowAssociatedIcon(stored, openButton);
    if (removeButton)
        removeButton->setEnabled(true);
}

void CAttachIcon::RemoveAttachment(CDialog* window, int editId, QAbstractButton* openButton,
                                   QAbstractButton* removeButton)
{
    window->SetDlgItemText(editId, QString());
    if (openButton)
        openButton->hide();
    if (removeButton)
        removeButton->setEnabled(false);
}

void CAttachIcon::OpenAttachment(CDialog* window, int editId)
{
    // The row holds the shown form, so mode 1 has to turn it into a real path before it can be
    // opened.
    const std::string text = ToCp1252(window->GetDlgItemText(editId).left(259));
    OpenFileForUser(FromCp1252(FromAttachmentToken(text, 1)));
}

void CAttachIcon::AddAttachmentRow(CDialog* window, const RowIds& ids, int x, int y, int editWidth)
{
    window->AddControl<QLineEdit>(ids.edit, x, y, editWidth, 12)->setReadOnly(true);
    // The buttons are 14 units wide with gaps of 2, so a row takes editWidth + 48 units in all.
    const int buttonX = x + editWidth + 2;
    auto* open = window->AddButton(ids.open, QString(), buttonX, y, 14, 12);
    auto* attach = window->AddButton(ids.attach, QStringLiteral("+"), buttonX + 16, y, 14, 12);
    auto* remove = window->AddButton(ids.remove, QStringLiteral("-"), buttonX + 32, y, 14, 12);
    attach->setToolTip(QStringLiteral("Attach"));
    remove->setToolTip(QStringLiteral("Remove"));
    // The lambdas hold their own copy of the ids, because the reference is gone once this function
    // returns. With the window as context, the connections end when it is destroyed.
    QObject::connect(attach, &QPushButton::clicked, window,
                     [window, ids, open, remove] { AttachFile(window, ids.edit, open, remove); });
    QObject::connect(remove, &QPushButton::clicked, window, [window, ids, open, remove] {
        RemoveAttachment(window, ids.edit, open, remove);
    });
    QObject::connect(open, &QPushButton::clicked, window,
                     [window, ids] { OpenAttachment(window, ids.edit); });
}

void CAttachIcon::ShowAttachmentRow(CDialog* window, const RowIds& ids, const std::string& stored)
{
    window->SetDlgItemText(ids.edit, FromCp1252(ToAttachmentToken(stored)));
    // A row without a file offers only its attach button.
    window->ShowItem(ids.open, !stored.empty());
    window->EnableItem(ids.remove, !stored.empty());
    // The open button is already visible here, so it stays usable when no icon can be set.
    if (!stored.empty())
        ShowAssociatedIcon(FromAttachmentToken(stored, 1), window->Item<QPushButton>(ids.open));
}

std::string CAttachIcon::StoredAttachment(const CDialog* window, int editId)
{
    // Reverses ShowAttachmentRow: "<1>a.pdf" shown in a row is read back as "<1>a.pdf", and a full
    // path outside the folder is read back as it was.
    return FromAttachmentToken(ToCp1252(window->GetDlgItemText(editId)), 0);
}
