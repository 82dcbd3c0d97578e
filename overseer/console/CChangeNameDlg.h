// The rename of a user name, location id, equipment id or vendor name. The work runs on a worker
// thread that touches no widget: it reports status, progress and its end through queued signals,
// and the dialog cannot be closed until it has ended.
#pragma once

#include "CDialog.h"

#include <QObject>
#include <QString>
#include <string>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QThread;

namespace qv::overseer {

// The worker: one rename, run on its own thread.
class RenameWorker : public QObject
{
    Q_OBJECT
public:
    RenameWorker(int kind, long recNo, std::string newKey, QObject* asker);
    void Run();

Q_SIGNALS:
    void Status(const QString& text);
    void Range(int maximum);
    void Step();
    // 1 renamed, 0 not; an engine error's text when there was one.
    void Finished(int result, const QString& error);

private:
    int m_nKind;
    long m_nRecNo;
    std::string m_strNewKey;
    QObject* m_pAsker; // the dialog, which asks the memo question on its own thread
};

class CChangeNameDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDC_CHANGE = 4903,
        IDC_LIST_LABEL = 4904,
        IDC_NEW_LABEL = 4905,
        IDC_KEYS = 4906,
        IDC_NEW_KEY = 4907,
        IDC_STATUS = 4908,
        IDC_PROGRESS = 4909,
        IDC_DONE = 4910
    };
    CChangeNameDlg(int kind, QWidget* parent = nullptr);
    ~CChangeNameDlg() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnChange();
    bool Running() const { return m_pThread != nullptr; }
    QComboBox* Keys() const { return m_pKeys; }
    QLineEdit* NewKey() const { return m_pNewKey; }
    // Asked by the worker through a blocking call on this dialog's thread.
    bool AskContinueWithoutMemo();

Q_SIGNALS:
    void RenameEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillList();
    void SetWorking(bool working);
    void OnFinished(int result, const QString& error);

    int m_nKind;
    long m_nRecNo = 0;
    QString m_strNewKey;
    QComboBox* m_pKeys = nullptr;
    QLineEdit* m_pNewKey = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QThread* m_pThread = nullptr;
};

} // namespace qv::overseer
