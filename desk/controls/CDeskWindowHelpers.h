// The members of the desk program's mixin base that work on windows or talk to the person and
// the desktop: pick lists filled from the settings block, memo files opened in the technician's
// editor, launching files and the sibling programs, help pages, the clipboard and the delete
// question. Dialogs and pages derive from this class instead of CDeskHelpers, which keeps the
// members without windows for the data layer; it adds no state.
//
// Texts passed in and returned are Windows-1252 bytes, as records and the settings block hold
// them; the widgets get them converted.
#pragma once

#include "CDeskHelpers.h"

#include <QString>
#include <string>
#include <string_view>

class QComboBox;
class QListWidget;
class QWidget;
struct CTicketRecord;
struct CUserRecord;
struct CLocationRecord;
struct CEquipmentRecord;
struct CTechnicianRecord;
struct CVendorRecord;

// The lists of the settings block that FillListCombo shows, by their stored numbers.
enum PickListKind {
    kPickPriorities = 0,
    kPickEquipmentTypes = 1,
    kPickComponentTypes = 2,
    kPickEventTypes = 3,
    kPickEvaluations = 4,
    kPickCategories = 5,
    kPickProducts = 6,
    kPickSymptoms = 7,
    kPickResolutionCodes = 8,
    kPickTicketStatuses = 9,
    kPickUserStatuses = 10,
    kPickLocationStatuses = 11,
    kPickTechnicianStatuses = 12,
    kPickEquipmentStatuses = 13,
    kPickDepartments = 14,
    kPickSecurityLevels = 15,
    kPickCheckIntervals = 16,
    kPickBillingReasons = 17,
    kPickEquipmentModels = 18,
    kPickNone = 19,
    kPickTicketUdfList1 = 20,
    kPickTicketUdfList2 = 21,
    kPickUserUdfList1 = 22,
    kPickUserUdfList2 = 23,
    kPickLocationUdfList1 = 24,
    kPickLocationUdfList2 = 25,
    kPickTechnicianUdfList1 = 26,
    kPickTechnicianUdfList2 = 27,
    kPickEquipmentUdfList1 = 28,
    kPickEquipmentUdfList2 = 29,
    kPickVendorUdfList1 = 30,
    kPickVendorUdfList2 = 31,
    kPickProductsShort = 32,
};

// Programs of the system started by LaunchProgram.
enum ProgramKind {
    kProgramSupervisor = 1,
    kProgramReports = 2,
    kProgramGraphs = 3,
    kProgramTemplateEditor = 4,
    kProgramTraining = 5,
    kProgramBilling = 6,
    kProgramScheduler = 7,
    kProgramPathSettings = 8,
    kProgramLibrary = 9,
};

// Help commands of ShowHelpTopic.
enum HelpCommand { kHelpContents = 1, kHelpIndex = 2, kHelpSearch = 3, kHelpContext = 15 };

inline constexpr char kDontCareItem[] = "* Don't care *";

class CDeskWindowHelpers : public CDeskHelpers
{
public:
    // Pick lists. The text is the stored value to select: the bare letter of priorities and
    // statuses, the level number of security levels, the seconds of check intervals, else the
    // entry's text. A value missing from a drop-down list is replaced by the first item (the
    // first "O..." status for tickets) with a message; an editable combo shows the value as is.
    static void FillListCombo(int kind, QComboBox* combo, std::string_view text, int addDontCare,
                              int selectFirstIfEmpty, int allLevels = 0);
    // The same for a combo given as a plain window; nothing happens when it is no combo box.
    static void FillListComboWnd(int kind, QWidget* window, std::string_view text, int addDontCare,
                                 int selectFirstIfEmpty, int allLevels = 0);

    static void FillPriorityCombo(QComboBox* c, std::string_view text, int addDontCare = 0,
                                  int selectFirstIfEmpty = 0);
    static void FillEquipmentTypeCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillComponentTypeCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillEventTypeCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillEvaluationCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillCategoryCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillProductCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillSymptomCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillResolutionCodeCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillTicketStatusCombo(QComboBox* c, std::string_view text, int addDontCare = 0,
                                      int selectFirstIfEmpty = 0);
    static void FillUserStatusCombo(QComboBox* c, std::string_view text, int addDontCare = 0,
                                    int selectFirstIfEmpty = 0);
    static void FillLocationStatusCombo(QComboBox* c, std::string_view text, int addDontCare = 0,
                                        int selectFirstIfEmpty = 0);
    static void FillTechnicianStatusCombo(QComboBox* c, std::string_view text, int addDontCare = 0,
                                          int selectFirstIfEmpty = 0);
    static void FillEquipmentStatusCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillDepartmentCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    // Levels from the logged-in technician's down, those with a name.
    static void FillSecurityLevelCombo(QComboBox* c, std::string_view text, int addDontCare = 0,
                                       int selectFirstIfEmpty = 0);
    // All ten levels, unless ownAndBelowOnly is 1.
    static void FillSecurityLevelComboAll(QComboBox* c, std::string_view text, int addDontCare = 0,
                                          int selectFirstIfEmpty = 0, int ownAndBelowOnly = 0);
    static void FillCheckIntervalCombo(QComboBox* c, int seconds, int addDontCare = 0,
                                       int selectFirstIfEmpty = 0);
    static void FillBillingReasonCombo(QComboBox* c, std::string_view text, int addDontCare = 0,
                                       int selectFirstIfEmpty = 0);
    static void FillEquipmentModelCombo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillUserUdfList1Combo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillUserUdfList2Combo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillLocationUdfList1Combo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillLocationUdfList2Combo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillTechnicianUdfList1Combo(QComboBox* c, std::string_view text,
                                            int addDontCare = 0);
    static void FillTechnicianUdfList2Combo(QComboBox* c, std::string_view text,
                                            int addDontCare = 0);
    static void FillEquipmentUdfList1Combo(QComboBox* c, std::string_view text,
                                           int addDontCare = 0);
    static void FillEquipmentUdfList2Combo(QComboBox* c, std::string_view text,
                                           int addDontCare = 0);
    static void FillVendorUdfList1Combo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillVendorUdfList2Combo(QComboBox* c, std::string_view text, int addDontCare = 0);
    static void FillProductListCombo(QComboBox* c, std::string_view text, int addDontCare = 0);

    // The technicians of the technician table as "<id>    <name>", after the asked-for extra
    // items; the one with selectedId is selected.
    static void FillTechnicianCombo(QComboBox* combo, std::string_view selectedId, int addEmpty,
                                    int addUserEntered, int addDontCare, int addUnassigned,
                                    int skipInactive);
    // The displayable fields of the field catalogue with their ids as item data, after "None"
    // (0) and "Blank" (1) when asked for; the field with selectedId is selected.
    static void FillFieldCombo(QWidget* window, int selectedId, int addNone, int addBlank);
    // The selected item's text, or the edit text cut to maxLength when nothing is selected.
    static std::string GetComboText(QWidget* window, size_t maxLength);

    // Appends one blank and a stamp to an edit control's text (a line, plain-text or rich-text
    // edit), puts the caret at the end and gives the control the focus. Mode 1 is the log stamp,
    // whose parts follow the settings block's stamp switches; any other mode takes the flags.
    static void AppendStampToEdit(QWidget* edit, int mode, int techId, int date, int time,
                                  int leadingNewLine, int trailingNewLine);
    // The technicians online, listed in the list box when one is given; their number.
    static int ListOnlineTechnicians(QListWidget* list);

    // Memo files (kinds of MakeMemoFileName). EditMemo creates a missing memo file empty and
    // opens it in the technician's word processor, else in $VISUAL or $EDITOR, else in the
    // desktop's program for it; DeleteMemo asks first and gives 0 only when the deletion failed.
    static void EditMemo(int kind, std::string_view key);
    static int DeleteMemo(int kind, std::string_view key);

    // Starts a program of the system from the program folder with its working folder; the
    // argument of the template editor and the path-settings program is passed whole.
    static int LaunchProgram(int kind, std::string_view argument);

    static int ConfirmDelete(std::string_view name, int thisRecord, int theseRecords);
};

// 1 when started; otherwise the failure message and 0.
int LaunchFile(std::string_view file, std::string_view parameters = {},
               std::string_view workingFolder = {});

// Starts a linkage program: the parameter text is split into arguments first and the merge
// variables are filled into each argument, so that a field value stays one argument whatever
// it holds. No shell sees the command.
int LaunchLinkage(std::string_view program, std::string_view parameters,
                  const CTicketRecord* ticket, const CUserRecord* user,
                  const CLocationRecord* location, const CEquipmentRecord* equipment = nullptr,
                  const CTechnicianRecord* technician = nullptr,
                  const CVendorRecord* vendor = nullptr);

// The help page help\Quorvane_Version_8.htm of the data directory in the browser, at the
// context id for command 15.
void ShowHelpTopic(QWidget* window, int command, int contextId);
// The Help menu's Contents (10143), Index (10144) and Search (10145) of any window; false for
// other commands.
bool RunHelpMenuCommand(QWidget* window, int id);
// The help-debug switch: 1 makes every Help button show its help id's name first.
extern int g_nHelpDebug;
// Lets the technician choose a help file and opens it.
void OpenExternalHelpFile();

// Plain text on the clipboard; 0 when there is no clipboard.
int CopyTextToClipboard(std::string_view text);
// The clipboard's text (none counts as empty) followed by the new text.
int AppendTextToClipboard(std::string_view text);
