// Choosing a file to attach (or a picture to load): a file outside the target folder may be
// copied or moved into it, with a rename when a file of that name is already there.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

#include <QString>

class CAttachmentOptionsDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 32007,
        IDC_SOURCE = 3123,
        IDC_EXPLANATION = 8016,
        IDC_COPY = 3118,
        IDC_MOVE = 3119,
        IDC_LEAVE = 3120,
        IDC_CLASH_NOTICE = 3125,
        IDC_REPLACE = 3121,
        IDC_RENAME = 3122,
        IDC_NEW_NAME = 3124,
    };
    enum { kModeAttachments = 0, kModePictures = 1 };

    explicit CAttachmentOptionsDlg(QWidget* parent = nullptr);

    // The file chooser and, for a file outside the target folder, this dialog; the chosen (or
    // copied) host path, empty when cancelled.
    QString ChooseFile();
    // The target folder as the file system has it, found ignoring case.
    QString TargetFolder() const { return m_strTargetFolder; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    QString m_strFileName;
    QString m_strSourcePath;
    QString m_strTargetFolder;
    int m_bNameClash = 0;
    int m_bCancelled = 0;
    int m_bTargetAvailable = 1;
    int m_nMode = kModeAttachments;

private:
    void OnCopyOrMove();
    void OnLeave();
    void ShowClashControls(bool show);
    QString FolderWord() const;
    // Copies without replacing an existing file; with `replace`, through a temporary file
    // renamed over the old one, so that a failed copy leaves the old file whole.
    static bool CopyInto(const QString& source, const QString& destination, bool replace);

    CFieldHelper m_FieldHelper;
};
