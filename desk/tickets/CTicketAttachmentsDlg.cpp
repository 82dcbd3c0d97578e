/*
 * Shows a ticket's three attachment fields as rows of a read-only text and the attach, remove and
 * open buttons. ShowAttachments fills the rows from the record, the CAttachIcon helpers work on a
 * row's controls, and StoreAttachments writes the texts back. The page also keeps a plain Esc to
 * itself.
 */
#include "CTicketAttachmentsDlg.h"

#include "Cp1252.h"

#include <QFileIconProvider>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

CTicketAttachmentsDlg::CTicketAttachmentsDlg(QWidget* parent) : CTicketPage(IDD, parent)
{
    setObjectName(QStringLiteral("TicketAttachmentsPage"));
    const QIcon attachIcon = style()->standardIcon(QStyle::SP_DialogOpenButton);
    const QIcon removeIcon = style()->standardIcon(QStyle::SP_DialogDiscardButton);
    for (int i = 0; i < 3; ++i) {
        const Row& row = kRows[i];
        // The rows stand 22 units apart, at 12, 34 and 56.
        const int y = 12 + 22 * i;
        AddControl<QLineEdit>(row.edit, 8, y, 330, 14)->setReadOnly(true);
        auto* attach = AddButton(row.attach, QString(), 342, y, 18, 14);
        attach->setIcon(attachIcon);
        attach->setToolTip(QStringLiteral("Attach a file"));
        auto* remove = AddButton(row.remove, QString(), 362, y, 18, 14);
        remove->setIcon(removeIcon);
        remove->setToolTip(QStringLiteral("Remove the attachment"));
        auto* open = AddButton(row.open, QString(), 382, y, 18, 14);
        open->setIcon(QFileIconProvider().icon(QFileIconProvider::File));
        open->setToolTip(QStringLiteral("Open the attachment"));
        // The row's ids are captured by value, so each button keeps working on its own row after
        // the loop.
        connect(attach, &QPushButton::clicked, this, [this, row] {
            AttachFile(this, row.edit, Button(row.open), Button(row.remove));
        });
        connect(remove, &QPushButton::clicked, this, [this, row] {
            RemoveAttachment(this, row.edit, Button(row.open), Button(row.remove));
        });
        connect(open, &QPushButton::clicked, this, [this, row] { OpenAttachment(this, row.edit); });
        // A row starts as empty: nothing to remove or open until ShowAttachments or an attach
        // changes that.
        remove->setEnabled(false);
        open->hide();
    }
}

namespace {

// Esc with a modifier such as Shift does not count and goes the normal way.
bool IsPlainEscape(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
}

} // namespace

// Esc is the ticket dialog's close command, which this page does not pass on: while the page
// has the focus, Esc neither closes the ticket nor asks about saving it.
bool CTicketAttachmentsDlg::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride
        && IsPlainEscape(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override tells Qt to deliver Esc as an ordinary key press instead of
        // firing a shortcut; keyPressEvent then swallows it.
        event->accept();
        return true;
    }
    return CTicketPage::event(event);
}

void CTicketAttachmentsDlg::keyPressEvent(QKeyEvent* event)
{
    // Left unaccepted, the key would travel on to the parent widget.
    if (IsPlainEscape(*event)) {
        event->accept();
        return;
    }
    CTicketPage::keyPressEvent(event);
}

QPushButton* CTicketAttachmentsDlg::Button(int id) const
{
    return Item<QPushButton>(id);
}

// Gives a pointer into the ticket record, so writing through it changes the ticket; null while no
// ticket is set. Any row other than 0 or 1 means the third field.
std::string* CTicketAttachmentsDlg::Field(int row) const
{
    if (!m_pTicket)
        return nullptr;
    switch (row) {
    case 0:
        return &m_pTicket->strAttachA;
    case 1:
        return &m_pTicket->strAttachB;
    default:
        return &m_pTicket->strAttachC;
    }
}

void CTicketAttachmentsDlg::ShowAttachments(int)
{
    for (int i = 0; i < 3; ++i) {
        const Row& row = kRows[i];
        const std::string* field = Field(i);
        if (field && !field->empty()) {
            SetDlgItemText(row.edit, FromCp1252(ToAttachmentToken(*field)));
            ShowAssociatedIcon(FromAttachmentToken(*field, 1), Button(row.open));
            EnableItem(row.remove, true);
        } else {
            // An empty field, or no ticket, resets the row fully, so nothing shown earlier
            // remains.
            SetDlgItemText(row.edit, QString());
            EnableItem(row.remove, false);
            ShowItem(row.open, false);
        }
    }
}

// All three fields are overwritten with what the rows hold, so ShowAttachments must have filled
// the rows first.
void CTicketAttachmentsDlg::StoreAttachments()
{
    for (int i = 0; i < 3; ++i)
        if (std::string* field = Field(i))
            *field = FromAttachmentToken(ToCp1252(GetDlgItemText(kRows[i].edit)), 0);
}

// Call it after ShowAttachments, which enables the remove button again for each filled row.
void CTicketAttachmentsDlg::DisableControls()
{
    for (const Row& row : kRows)
        for (int id : {row.edit, row.attach, row.remove, row.open})
            EnableItem(id, false);
}
