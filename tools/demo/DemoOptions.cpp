// The descriptions the supervisor's Options dialog shows for each group of its pages, in the
// data directory's Docs folder.
#include "DemoDirectory.h"

#include <filesystem>
#include <fstream>

namespace {

// The file name and the two texts of one page group; WriteDemoOptionDocs turns each row into a
// small RTF document.
struct Description
{
    const char* file;
    const char* title;
    // Goes into the RTF unescaped, as the title does, so a backslash or a brace in it would be
    // read as markup. Keep both to plain ASCII.
    const char* text;
};

constexpr Description kDescriptions[] = {
    {"GenOpt.rtf", "General Options",
     "Switch the features of the whole help desk on and off: the timer, e-mail, equipment "
     "screens, international formats, the solution tree and the flat lists, the log of "
     "changes and what a technician is asked for when a ticket is saved."},
    {"List.rtf", "Classification Lists",
     "The categories, products, symptoms and resolution codes that classify every ticket."},
    {"StatList.rtf", "Status Lists",
     "The status letters of tickets, users, locations and technicians, and what they mean."},
    {"Priorities.rtf", "Priorities",
     "Name the five priorities and say after how many days an open ticket of each is listed "
     "as an exception."},
    {"DlgOpt.rtf", "Dialog Options",
     "Choose what the ticket, user, location and equipment dialogs offer."},
    {"Dept.rtf", "Departments", "The departments technicians and tickets belong to."},
    {"UDF.rtf", "User-defined Fields",
     "Every record kind carries seven text fields, three dates, two lists and two check boxes "
     "of your own. Give them captions here; a field without a caption stays hidden."},
    {"QTick.rtf", "Quick Tickets", "Prepared tickets that a technician adds in one step."},
    {"Billing.rtf", "Billing", "Whether and how the help desk bills its work."},
    {"Security.rtf", "Security Levels", "What each of the ten security levels may do."},
    {"EquipTrack.rtf", "Equipment Tracking",
     "The lists that describe equipment: types, models, status, components, history events "
     "and vendor evaluations."},
    {"Templates.rtf", "Templates",
     "The print template of each record kind and the e-mail templates sent on ticket events."},
    {"UserTick.rtf", "User-entered Tickets",
     "Let users file tickets themselves, and choose the technician who receives them."},
};

} // namespace

// Writes the files one by one and stops at the first that fails; those already written stay.
bool WriteDemoOptionDocs(const std::string& dir)
{
    const auto folder = std::filesystem::path(dir) / "Docs";
    std::error_code ec;
    // With an error code this call does not throw, and a folder that exists already is no error.
    // If the folder cannot be made, opening the first file fails and the loop returns false.
    std::filesystem::create_directories(folder, ec);
    for (const Description& d : kDescriptions) {
        // Opening truncates an existing file, so a repeated run replaces the text.
        std::ofstream out(folder / d.file, std::ios::binary);
        // RTF sizes count half points: \fs32 is a 16-point title and \fs20 is 10-point text. \cf1
        // picks the dark blue, because the empty entry before it in the colour table is number 0.
        out << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
               "{\\colortbl;\\red0\\green0\\blue128;}"
            << "\\f0\\fs32\\cf1\\b " << d.title << "\\b0\\cf0\\par\\par\\fs20 " << d.text
            << "\\par\\par\\i Select a page under this group in the tree to change its "
               "settings.\\i0\\par}";
        // Output is buffered, so a write error may show only at the flush. A stream that never
        // opened fails this test as well.
        if (!out.flush())
            return false;
    }
    return true;
}
