/*
 * Lets the user pick a key and type its replacement, then runs the rename on a worker thread while
 * the dialog shows progress. OnChange checks the input, builds thread and worker and connects
 * their signals; OnFinished takes the thread down and updates the list. The thread pointer doubles
 * as the running flag that blocks a second rename and closing. The one question the worker may ask
 * goes back to the dialog through a blocking call.
 */
#include "CChangeNameDlg.h"

#include "Cp1252.h"
#include "RenameKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

namespace qv::overseer {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// The wording for one kind of key; %1 in the question is replaced by the old key.
struct KindTexts
{
    int kind;
    const char* title;
    const char* pick;
    const char* changeTo;
    const char* question;
};

const KindTexts kKindTexts[] = {
    {kRenameUser, "Change User Name", "Pick a User name", "Change User name to",
     "Are you sure you want to rename %1?\n\nNOTE: The new name will change in related records "
     "(tickets, user profile, equipment assigned to them, etc).  Problem and resolution "
     "description for tickets will not be affected."},
    {kRenameLocation, "Change Location ID", "Pick a Location ID", "Change Location ID to",
     "Are you sure you want to rename %1?\n\nNOTE: The new name will change in related records "
     "(tickets, user profile, location profile, equipment assigned to that location, etc).  "
     "Problem and resolution description for tickets will not be affected."},
    {kRenameEquipment, "Change Equipment ID", "Pick a Equipment ID", "Change Equipment ID to",
     "Are you sure you want to change %1?\n\nNOTE: The new name will change in related records "
     "(tickets, users, locations, equipment history, etc).  Problem and resolution description "
     "for tickets will not be affected."},
    {kRenameVendor, "Change Vendor Names", "Pick a Vendor Name", "Change Vendor Name to",
     "Are you sure you want to rename %1?\n\nNOTE: The new name will change in related records "
     "(equipment, equipment history, etc)."},
};

// Searches by the kind value, so the order of the table is free except for its first entry, which
// serves an unknown kind.
const KindTexts& TextsOf(int kind)
{
    for (const KindTexts& texts : kKindTexts)
        if (texts.kind == kind)
            return texts;
    return kKindTexts[0];
}

} // namespace

// ---- worker

RenameWorker::RenameWorker(int kind, long recNo, std::string newKey, QObject* asker)
    : m_nKind(kind), m_nRecNo(recNo), m_strNewKey(std::move(newKey)), m_pAsker(asker)
{ }

void RenameWorker::Run()
{
    // The rename calls these functions on the worker thread. They only emit signals, which Qt
    // queues to the dialog because it lives on another thread.
    RenameCallbacks callbacks;
    callbacks.status = [this](const std::string& text) { Q_EMIT Status(FromCp1252(text)); };
    callbacks.range = [this](long range) { Q_EMIT Range(static_cast<int>(range)); };
    callbacks.step = [this] { Q_EMIT Step(); };
    callbacks.continueWithoutMemo = [this] {
        // Stays false, meaning stop, if the call cannot be made.
        bool goOn = false;
        auto* dialog = static_cast<CChangeNameDlg*>(m_pAsker);
        // The worker sleeps until the dialog's thread has answered. That thread must therefore be
        // a different one and be running its event loop, or neither side would go on.
        QMetaObject::invokeMethod(
            dialog, [dialog] { return dialog->AskContinueWithoutMemo(); },
            Qt::BlockingQueuedConnection, &goOn);
        return goOn;
    };
    // Runs the whole rename before returning. Finished must follow it, because the dialog stays
    // locked until that signal arrives.
    const RenameResult result = RenameKey(m_nKind, m_nRecNo, m_strNewKey, callbacks);
    Q_EMIT Finished(result.nResult, FromCp1252(result.strError));
}

// ---- dialog

CChangeNameDlg::CChangeNameDlg(int kind, QWidget* parent) : CDialog(parent, 220, 120), m_nKind(kind)
{
    const KindTexts& texts = TextsOf(kind);
    setWindowTitle(QString::fromLatin1(texts.title));
    AddStatic(QString::fromLatin1(texts.pick), 7, 7, 150, 8, IDC_LIST_LABEL);
    m_pKeys = AddControl<QComboBox>(IDC_KEYS, 7, 18, 150, 120);
    AddStatic(QString::fromLatin1(texts.changeTo), 7, 36, 150, 8, IDC_NEW_LABEL);
    m_pNewKey = AddControl<QLineEdit>(IDC_NEW_KEY, 7, 47, 150, 14);
    m_pNewKey->setMaxLength(30);
    AddButton(IDC_CHANGE, QStringLiteral("Change"), 163, 18, 50, 14, true);
    AddButton(IDC_DONE, QStringLiteral("Cancel"), 163, 36, 50, 14);
    AddStatic(QString(), 7, 68, 206, 10, IDC_STATUS);
    m_pProgress = AddControl<QProgressBar>(IDC_PROGRESS, 7, 82, 206, 10);
    m_pProgress->setTextVisible(false);
    connect(Item<QPushButton>(IDC_CHANGE), &QPushButton::clicked, this, &CChangeNameDlg::OnChange);
    // This button ends with IDOK even while it is labelled Cancel; Escape takes the way through
    // OnCancel instead.
    connect(Item<QPushButton>(IDC_DONE), &QPushButton::clicked, this, [this] { EndDialog(IDOK); });
}

CChangeNameDlg::~CChangeNameDlg()
{
    if (m_pThread) {
        // Destroying a running QThread aborts the program. quit() takes effect only once Run has
        // returned to the thread's event loop, so the wait lasts as long as the rename does.
        m_pThread->quit();
        m_pThread->wait();
    }
}

bool CChangeNameDlg::OnInitDialog()
{
    EnableItem(IDC_PROGRESS, false);
    ShowItem(IDC_PROGRESS, false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FillList();
    QApplication::restoreOverrideCursor();
    if (m_pKeys->count() > 0)
        m_pKeys->setCurrentIndex(0);
    return true;
}

void CChangeNameDlg::FillList()
{
    m_pKeys->clear();
    // The record number travels with the text as item data, so it still belongs to the right key
    // after the sort below.
    for (const auto& [key, recNo] : RenameKeyList(m_nKind))
        m_pKeys->addItem(FromCp1252(key), static_cast<qlonglong>(recNo));
    m_pKeys->model()->sort(0);
}

// Nothing is changed until the new key is not blank, the user has confirmed and CheckNewKey has
// returned an empty text. Each refusal leaves the dialog open with its input.
void CChangeNameDlg::OnChange()
{
    if (Running() || m_pKeys->currentIndex() < 0)
        return;
    const long recNo = m_pKeys->currentData().toLongLong();
    const QString oldKey = m_pKeys->currentText();
    const QString newKey = m_pNewKey->text();
    if (newKey.isEmpty()) {
        AfxMessageBox(QStringLiteral("Change to can not be blank."));
        return;
    }
    if (AfxMessageBox(QString::fromLatin1(TextsOf(m_nKind).question).arg(oldKey), MB_YESNO)
        != IDYES)
        return;
    const std::string refusal = CheckNewKey(m_nKind, ToCp1252(oldKey), ToCp1252(newKey));
    if (!refusal.empty()) {
        AfxMessageBox(FromCp1252(refusal));
        return;
    }
    // Kept for OnFinished, which puts the new key into the list under the same record number.
    m_nRecNo = recNo;
    m_strNewKey = newKey;
    // Comes before the thread starts, so the selection and the new key cannot be altered while the
    // rename runs.
    SetWorking(true);
    m_pThread = new QThread(this);
    // Created without a parent, because Qt does not move an object that has one to another thread.
    // The last argument is the dialog that Run casts back to its own type.
    auto* worker = new RenameWorker(m_nKind, recNo, ToCp1252(newKey), this);
    worker->moveToThread(m_pThread);
    // The worker now belongs to the new thread, so started makes Run execute there.
    connect(m_pThread, &QThread::started, worker, &RenameWorker::Run);
    // Naming the dialog as the context makes these lambdas run on its thread, where widgets may be
    // touched.
    connect(worker, &RenameWorker::Status, this,
            [this](const QString& text) { SetDlgItemText(IDC_STATUS, text); });
    // Each new range restarts the bar: after a range of 5, five steps fill it.
    connect(worker, &RenameWorker::Range, this, [this](int maximum) {
        m_pProgress->setRange(0, maximum);
        m_pProgress->setValue(0);
    });
    connect(worker, &RenameWorker::Step, this,
            [this] { m_pProgress->setValue(m_pProgress->value() + 1); });
    connect(worker, &RenameWorker::Finished, this, &CChangeNameDlg::OnFinished);
    // The worker deletes itself on its own thread, after Run has returned.
    connect(worker, &RenameWorker::Finished, worker, &QObject::deleteLater);
    m_pThread->start();
}

bool CChangeNameDlg::AskContinueWithoutMemo()
{
    return AfxMessageBox(
               QStringLiteral("Unable to update location memo file.\n\nDoes you wish to continue?"),
               MB_YESNO | MB_ICONQUESTION)
        == IDYES;
}

void CChangeNameDlg::SetWorking(bool working)
{
    EnableItem(IDC_CHANGE, !working);
    EnableItem(IDC_KEYS, !working);
    EnableItem(IDC_NEW_KEY, !working);
    // The closing button is hidden rather than disabled; progress bar and button are never shown
    // together.
    ShowItem(IDC_DONE, !working);
    ShowItem(IDC_PROGRESS, working);
    EnableItem(IDC_PROGRESS, working);
}

void CChangeNameDlg::OnFinished(int result, const QString& error)
{
    // The thread has to be stopped before the pointer is cleared, because a null pointer makes
    // Running() false and lets the dialog close.
    m_pThread->quit();
    m_pThread->wait();
    m_pThread->deleteLater();
    m_pThread = nullptr;
    SetWorking(false);
    if (!error.isEmpty())
        AfxMessageBox(error, MB_ICONSTOP);
    if (result == 1) {
        // The combo box was disabled during the work, so its current entry is still the renamed
        // one.
        m_pKeys->removeItem(m_pKeys->currentIndex());
        m_pKeys->addItem(m_strNewKey, static_cast<qlonglong>(m_nRecNo));
        m_pKeys->model()->sort(0);
        // Looked up by text, since the sort has moved the entry.
        m_pKeys->setCurrentIndex(m_pKeys->findText(m_strNewKey));
        SetDlgItemText(IDC_STATUS, QStringLiteral("Done"));
        m_pNewKey->clear();
        Item<QPushButton>(IDC_DONE)->setText(QStringLiteral("Done"));
    }
    // Sent after a failed rename as well as a successful one.
    Q_EMIT RenameEnded();
}

void CChangeNameDlg::OnCancel()
{
    // Escape while the worker runs does nothing: the tables are half renamed until it ends.
    if (Running())
        return;
    CDialog::OnCancel();
}

void CChangeNameDlg::closeEvent(QCloseEvent* event)
{
    // The window's close button does not go through OnCancel first, so a running rename has to be
    // guarded here too.
    if (Running()) {
        event->ignore();
        return;
    }
    CDialog::closeEvent(event);
}

} // namespace qv::overseer
