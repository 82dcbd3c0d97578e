// The stamp appended to problem and resolution texts, and the list of technicians online.
#include "CDeskWindowHelpers.h"

#include "CBSync.h"
#include "Cp1252.h"
#include "SystemSettings.h"
#include "WindowText.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Moves the caret to the end if the widget is an Edit; false tells the caller to try another type.
template<class Edit> bool CaretToEnd(QWidget* widget)
{
    auto* edit = qobject_cast<Edit*>(widget);
    if (!edit)
        return false;
    edit->moveCursor(QTextCursor::End);
    edit->ensureCursorVisible();
    return true;
}

} // namespace

// Rewrites the edit's whole text with a blank and the stamp added, then puts the caret at the end
// and focuses the edit. In mode 1 the system settings replace the five switches passed in; in
// other modes those are used as given.
void CDeskWindowHelpers::AppendStampToEdit(QWidget* edit, int mode, int techId, int date, int time,
                                           int leadingNewLine, int trailingNewLine)
{
    if (!edit)
        return;
    if (mode == 1) {
        // The switches are stored inverted: 0 means on.
        const SystemSettings& s = g_SystemSettings;
        // Technician and date are always in a mode 1 stamp. A stored bStampNoTime of 0 gives time
        // 1, and a stored 1 gives 0.
        techId = date = 1;
        time = s.bStampNoTime == 0;
        leadingNewLine = s.bStampNoLineBefore == 0;
        trailingNewLine = s.bStampNoLineAfter == 0;
    }
    const std::string stamp
        = BuildStamp(techId == 1 ? g_szCurTechID : "", date, time, leadingNewLine, trailingNewLine,
                     g_SystemSettings.bInternationalDates == 1);
    // Edits hold lines apart with "\n".
    const QString text = qv::ui::GetWindowText(edit) + QLatin1Char(' ')
        + qv::os::FromCp1252(stamp).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    qv::ui::SetWindowText(edit, text);
    // QLineEdit has no text cursor to move and needs its own call; the two multi-line types share
    // the template.
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->end(false);
    else if (!CaretToEnd<QPlainTextEdit>(edit))
        CaretToEnd<QTextEdit>(edit);
    edit->setFocus();
}

// The count comes from CountOnline, not from the entries added, and is returned even when no list
// is given.
int CDeskWindowHelpers::ListOnlineTechnicians(QListWidget* list)
{
    std::string ids;
    g_CBSync().GetOnlineList(ids, ",");
    const int count = g_CBSync().CountOnline();
    if (list) {
        list->clear();
        for (const QString& id :
             qv::os::FromCp1252(ids).split(QLatin1Char(','), Qt::SkipEmptyParts))
            list->addItem(id);
    }
    return count;
}
