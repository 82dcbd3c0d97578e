// The mixin base of pages and dialogs with attachment rows: a read-only edit with the shown
// form, an attach, a remove and an open button. It adds no data to the window helpers.
#pragma once

#include "CDeskWindowHelpers.h"

#include <QString>
#include <string>
#include <string_view>

class CDialog;
class QAbstractButton;
class QWidget;

class CAttachIcon : public CDeskWindowHelpers
{
public:
    // Attachment texts. Records store a file inside the data directory's ATTACH folder as "<1>"
    // and its path relative to that folder (backslashes, on any host); rows show the long
    // placeholder in place of "<1>"; any other file keeps its full path.
    // The shown form of a full path or a stored text.
    static std::string ToAttachmentToken(std::string_view text);
    // Mode 1: the real path (data directory, "Attach\\", the rest); any other mode: the stored
    // form.
    static std::string FromAttachmentToken(std::string_view text, int mode);

    // Puts the desktop's icon of the file on the open button and shows it; a file without one
    // leaves the button as it is.
    static void ShowAssociatedIcon(std::string_view realPath, QAbstractButton* openButton);
    // Chooses a file (copying or moving it when asked) and puts it into the row.
    static void AttachFile(CDialog* window, int editId, QAbstractButton* openButton,
                           QAbstractButton* removeButton);
    // Empties the row; the file stays where it is.
    static void RemoveAttachment(CDialog* window, int editId, QAbstractButton* openButton,
                                 QAbstractButton* removeButton);
    // Opens the row's file for the person.
    static void OpenAttachment(CDialog* window, int editId);

    // The controls of one row.
    struct RowIds
    {
        int edit;
        int open;
        int attach;
        int remove;
    };
    // Builds a row at (x, y) in dialog units: the read-only path edit `editWidth` wide, then the
    // open, attach and remove buttons, each wired to its operation above.
    static void AddAttachmentRow(CDialog* window, const RowIds& ids, int x, int y, int editWidth);
    // Shows a stored text in the row: the shown form, the file's icon and remove enabled; an
    // empty text leaves the row empty with only its attach button.
    static void ShowAttachmentRow(CDialog* window, const RowIds& ids, const std::string& stored);
    // The row's text in the stored form.
    static std::string StoredAttachment(const CDialog* window, int editId);
};

// Opens a document or folder in the desktop's program for it. A program, script or desktop
// entry runs only when the person says so to a question naming it (No by default); 1 when
// opened.
int OpenFileForUser(const QString& storedPath);
