// The Attachments page: the ticket's three attached files.
#pragma once

#include "CAttachIcon.h"
#include "CTicketPage.h"

class QPushButton;

class CTicketAttachmentsDlg : public CTicketPage, public CAttachIcon
{
    Q_OBJECT
public:
    enum { IDD = 115 };
    struct Row
    {
        int edit, attach, remove, open;
    };
    static constexpr Row kRows[3] = {
        {3602, 1207, 1213, 1210},
        {3603, 1208, 1214, 1211},
        {3604, 1209, 1215, 1212},
    };

    explicit CTicketAttachmentsDlg(QWidget* parent = nullptr);

    // The rows from the ticket record; the reload flag is not used here.
    void ShowAttachments(int reload);
    // The rows back into the ticket record, in the stored form.
    void StoreAttachments();
    void DisableControls() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::string* Field(int row) const;
    QPushButton* Button(int id) const;
};
