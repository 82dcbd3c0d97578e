// What the supervisor program adds to the shared mixin: Help buttons with the optional context
// label, the pick lists merged with the solution tree, the department and location-id lists,
// and the free helpers its commands share (the backup question, today's date).
#pragma once

#include "CDeskWindowHelpers.h"

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

class QComboBox;
class QLabel;
class QWidget;

inline constexpr char kNoneItem[] = "* NONE *";

namespace qv::overseer {

class CDeskHelpers : public ::CDeskWindowHelpers
{
public:
    // Opens the help page at the context id; with the switch shc the dialog first gets a label
    // "<id> - <topic>" in its top-right corner, made once per object.
    void ShowHelp(QWidget* dialog, int contextId, const QString& topic);
    QLabel* HelpLabel() const { return m_label; }
    int LabelCreated() const { return m_labelCreated; }

    static void FillTechnicianComboWnd(QWidget* combo, std::string_view selectedId, int addEmpty,
                                       int addUserEntered, int addDontCare, int addUnassigned,
                                       int skipInactive);

    // The pick list of the settings block (when "Use Flat Lists" is on) and the names of the
    // solution tree's items of the list's level (when the tree is added to the flat lists); the
    // wanted text is selected, and added when nothing offered matches it.
    static void FillCategoryPickCombo(QComboBox* combo, std::string_view wanted, int addDontCare);
    static void FillProductPickCombo(QComboBox* combo, std::string_view wanted, int addDontCare);
    static void FillSymptomPickCombo(QComboBox* combo, std::string_view wanted, int addDontCare);
    static void FillResolutionPickCombo(QComboBox* combo, std::string_view wanted, int addDontCare);
    static void FillCategoryPickComboWnd(QWidget* combo, std::string_view wanted, int addDontCare);
    static void FillProductPickComboWnd(QWidget* combo, std::string_view wanted, int addDontCare);
    static void FillSymptomPickComboWnd(QWidget* combo, std::string_view wanted, int addDontCare);
    static void FillResolutionPickComboWnd(QWidget* combo, std::string_view wanted,
                                           int addDontCare);

    // The selected entry's text, else the edit text cut to size - 1 characters.
    static void GetComboTextWnd(QWidget* combo, char* buffer, size_t size);

    // The departments of the settings block after the asked-for special entries.
    static void FillDepartmentListCombo(QWidget* combo, std::string_view wanted, int addDontCare,
                                        int addNone);
    // The location ids in the table's order; 0, with the combo empty, when there is none.
    static int FillLocationIdCombo(QWidget* combo, std::string_view selectedId, int unused = 0);

private:
    static void FillPickCombo(int level, QComboBox* combo, std::string_view wanted,
                              int addDontCare);

    QLabel* m_label = nullptr; // the dialog owns it
    int m_labelCreated = 0;
};

// The supervisor's lock of the data files as the rename commands take it (mode 1): while
// technicians are on line their ids are shown with Retry and Cancel; 0 on Cancel, 1 when
// locked. Mode 0 releases it.
int LockDataFiles(int mode);

} // namespace qv::overseer

// Before a maintenance run: the question whether technicians still shown on line are really
// out (when more than one is), then "Have you made a CURRENT backup???"; false on No.
bool ConfirmBackup();

// Today as "YYYYMMDD"; the characters written, 0 when the buffer is too small.
int FormatTodayYYYYMMDD(char* buffer, size_t size);
