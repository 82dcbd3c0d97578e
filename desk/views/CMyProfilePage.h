// What the pages of the My Preferences sheet share: each is a dialog laid out as a child window
// of the sheet that loads the technician's profile into its controls when it is initialised and
// writes them back when the dialog's OK asks it to.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"

class CMyProfilePage : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    // Pages are 300 x 196 dialog units.
    CMyProfilePage(int templateId, const QString& caption, QWidget* parent = nullptr);

    int TemplateId() const { return m_nTemplateId; }
    // The tab caption.
    const QString& Caption() const { return m_strCaption; }

    // Profile to controls, and controls to profile.
    virtual void Load() = 0;
    virtual void Store() = 0;

    // Pages have no OK or Cancel of their own; Enter and Escape belong to the dialog.
    void OnOK() override;
    void OnCancel() override;

private:
    int m_nTemplateId;
    QString m_strCaption;
};
