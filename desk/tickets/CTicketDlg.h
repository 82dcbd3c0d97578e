// The ticket dialog: one ticket read, edited or created, with its header of fields and the tab
// sheet of pages below. Opening an existing ticket takes its edit lock (EDITBY); a ticket that
// another technician holds, or that the security level may not change, is shown read-only.
#pragma once

#include "CBLoc.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CDeskWindowHelpers.h"
#include "CFieldHelper.h"
#include "CHowDoIList.h"
#include "CTicketTabSheet.h"

#include <QString>
#include <ctime>
#include <string>

class CDatePicker;
class CFlatListCombo;
class CCmdUI;
class QMenu;
class QPushButton;

struct TicketAssignment
{
    int bUnassigned = 1;
    int bToTechnician = 0;
    int bToDepartmentOnly = 0;
    std::string strTechnician;
    std::string strDepartment;

    static TicketAssignment FromTicket(const CTicketRecord& ticket);
};

class CTicketDlg : public CHDIDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 101,
        IDR_MENU = 131,
        IDR_TOOLBAR = 235,
        // Header.
        IDC_TICKETNR = 8099,
        IDC_TAKEN_BY = 8068,
        IDC_DATE_IN = 8071,
        IDC_TIME_IN = 8074,
        IDC_RESOLVED_BY = 8078,
        IDC_DATE_OUT = 8082,
        IDC_TIME_OUT = 8086,
        IDC_XFER_FROM = 8089,
        IDC_USER_NAME = 3600,
        IDC_USER_COMMENT = 8096,
        IDC_USER_STATUS = 8102,
        IDC_LOCATION = 3601,
        IDC_LOCATION_COMMENT = 8093,
        IDC_LOCATION_STATUS = 8104,
        IDC_ASSIGNMENT = 3652,
        IDC_ASSIGN_PICK = 1145,
        IDC_CATEGORY = 3664,
        IDC_PRODUCT = 3656,
        IDC_SYMPTOM = 3657,
        IDC_RES_CODE = 3659,
        IDC_EDIT_CATEGORIES = 1140,
        IDC_EDIT_PRODUCTS = 1196,
        IDC_EDIT_SYMPTOMS = 1198,
        IDC_EDIT_RES_CODES = 1047,
        IDC_PRIORITY = 3654,
        IDC_STATUS = 3655,
        IDC_REVIEW_DATE = 8101,
        IDC_MEMO_BITMAP = 9306,
        IDC_NAVIGATOR = 1188,
        IDC_PICK_LOCATION = 9385,
        IDC_SHEET_FRAME = 3134,
        IDC_USER_BUTTON = 2007,
        IDC_LOCATION_BUTTON = 2008,
        IDC_SOLUTION_TREE = 1132,
        // Commands of the menu, tool bar and keys.
        ID_PRINT = 134,
        ID_QUICK_TICKET = 10128,
        ID_EMAIL = 137,
        ID_LINK = 10142,
        ID_CLOSE_TICKET = 136,
        ID_MEMO = 32876,
        ID_DELETE_MEMO = 32878,
        ID_SPELL_CHECK = 32879,
        ID_EDIT_USER = 33106,
        ID_EDIT_LOCATION = 33107,
        ID_PRINT_LOCATION = 10084,
        ID_PREVIEW_LOCATION = 10090,
        ID_HELP_SCREEN = 10171,
        ID_DELETE = 32866,
        ID_CLOSE_COMMAND = 6500,
        ID_HELP_CONTENTS = 10143,
        ID_HELP_INDEX = 10144,
        ID_HELP_SEARCH = 10145,
        ID_HOW_DO_I = 10374,
        ID_QUICK_TICKET_FIRST = 10150,
        ID_QUICK_TICKET_LAST = 10159,
        ID_COPY_AS_TEXT = 10318,
        ID_CHANGE_TIME_STAMP = 10127,
        ID_SOLUTION_TREE = 10347,
        ID_TRANSFER = 145,
        ID_NOTES = 10348,
        ID_NEWS_BOARD = 10372,
        ID_EXTERNAL_HELP = 10349,
        // Printing and mailing through templates.
        ID_PRINT_PREVIEW = 10088,
        ID_PRINT_USER = 10160,
        ID_PREVIEW_USER = 10089,
        ID_EMAIL_DEFAULT = 139,
        ID_EMAIL_OTHER = 10350,
        ID_EMAIL_SLOT_FIRST = 10351, // to 10354
        ID_PRINT_OTHER = 10360,
        ID_PRINT_SLOT_FIRST = 10361, // to 10364
        ID_PRINT_DEFAULT = 10365,
        ID_PREVIEW_OTHER = 10366,
        ID_PREVIEW_SLOT_FIRST = 10367, // to 10370
        ID_PREVIEW_DEFAULT = 10371,
    };
    static constexpr int kTemplateSlots = 4;
    // Rights that the dialog tests.
    enum {
        kRightEditUser = 8,
        kRightEditLocation = 10,
        kRightOtherTechsTickets = 18,
        kRightClassification = 20,
        kRightEditLists = 21,
        kRightFreeTypeLists = 23,
    };
    static constexpr int kProblemLimit = 8191;
    static constexpr int kHelpId = 5001;

    // A new ticket (flag 1, for the user at userRecNo or -1) or, with flag 0, an existing one
    // whose record number the caller sets in m_nTicketRecNo.
    CTicketDlg(int newTicket, long userRecNo, QWidget* parent = nullptr);
    // A new ticket of a user with a problem text already written.
    CTicketDlg(long userRecNo, const QString& problem, QWidget* parent = nullptr);
    // An existing ticket by its number.
    CTicketDlg(const QString& ticketNumber, QWidget* parent = nullptr);
    ~CTicketDlg() override;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id) override;

    void LoadTicket();
    void InitNewTicket();
    int LoadUser(long recNo);
    int LoadLocation(int force);
    void InitAssignment();
    void ApplySecurity();
    void CreateSheet();
    void ShowTicket(int reload);
    void ShowUser();
    void ShowLocation();
    void ApplyFonts();
    void LimitComboText();
    void StyleButtons();
    void OnStatusChanged();
    void DisableAllControls();

    // Reads the controls back into m_Ticket and checks them; with `save` the ticket is written.
    // 1 when valid (and saved), 0 otherwise with the dialog left as it was.
    int ValidateTicket(int save);
    int SaveTicket();
    void OnCloseTicket();
    void OnDelete();
    void OnClose();
    void OnMoveToAdjacent(int delta);
    // The user of the ticket gets a location chosen in the Search dialog, saved at once.
    void OnPickUserLocation();
    // Minutes charged for time spent growing from oldSeconds to newSeconds: whole minutes of the
    // totals, so that no second is lost over several saves.
    static long ChargedMinutes(long oldSeconds, long newSeconds);
    // The change-log line of a deletion.
    std::string DeleteLogLine() const;
    // The ticket as read back differs from the ticket as opened.
    bool HasUnsavedChanges() const;
    // The tip of a header field: its whole text (at most 80 characters), so that a text the
    // field's width cuts can be read; empty for other controls.
    QString OnToolTipText(int controlId) const;

    // A pop-up of the bars is about to open: the Link caption, then the quick tickets (with
    // "Allow Quick Ticket" on) in the Quick Ticket pop-up; a command applies pattern id - 10149.
    // The "Email Using Template", "Print Using Template" and "Print Preview Using Template"
    // pop-ups get the technician's recent templates, the default and "Other Template...".
    void OnInitCommandsPopup(QMenu* popup);

    // The ticket printed or previewed as the dialog shows it, saved or not; an empty name is
    // the default ticket template. Nothing happens without a template or while read-only.
    void PrintTicket(const std::string& templateName, int preview);
    void OnPrint();
    void OnPrintPreview();
    void OnPrintTemplateSlot(int id);
    void OnPreviewTemplateSlot(int id);
    void OnPrintOtherTemplate();
    void OnPreviewOtherTemplate();
    // The user and the location through their default templates, as the dialog holds them.
    void OnPrintUser();
    void OnPreviewUser();
    void OnPrintLocation();
    void OnPreviewLocation();
    // The ticket merged into an e-mail template (empty: the default) and handed to the compose
    // window or the desktop's mail client.
    void EmailTicket(const std::string& templateName);
    void OnEmail();
    void OnEmailTemplateSlot(int id);
    void OnEmailOtherTemplate();
    void OnUpdateEmail(CCmdUI& ui);
    // Mail is offered: "Use Email" on and the technician sends mail or uses the mail client.
    static bool IsEmailOffered();
    // The default e-mail template for sending a ticket: the technician's "Email Send", else the
    // system's; empty for none. A name that is not a plain file name counts as none.
    static std::string DefaultEmailTemplate();
    // Recent template `slot` (0-3) of chooser kind 1 (e-mail) or 2 (ticket print); empty for an
    // empty slot or a name that is not a plain file name.
    static std::string TemplateSlot(int kind, int slot);
    // The pop-up of the Quick Ticket command, in the File menu and on the tool bar.
    QMenu* QuickTicketPopup() const { return m_pQuickTicketPopup; }
    void OnQuickTicket(unsigned id);
    static std::string ExpandQuickTicketText(const std::string& text);
    // Edit > Copy as Text...
    void OnCopyAsText();
    // The entered-by and closed-by stamps, under right 19.
    void OnChangeTimeStamp();
    void OnUpdateChangeTimeStamp(CCmdUI& ui);
    // One of the four classification pick lists (0-3) edited, the list refilled afterwards.
    void OnEditList(int kind);
    // A classification and standard texts taken from the solution tree.
    void OnSolutionTree();
    // The standard text of a solution added to the text of an edit: the edit's text is kept,
    // the addition cut where the edit's limit ends it.
    static std::string AppendStandardText(const std::string& current, const std::string& text,
                                          const std::string& stamp, size_t limit);
    // The user, the location and the assignee of the ticket.
    void OnEditUser();
    void OnEditLocation();
    // Edit, Print and Print Preview of the location: only while the ticket has a location.
    void OnUpdateLocationCommands(CCmdUI& ui);
    void OnTransfer();
    void OnPickAssignee();
    // The ticket's memo file.
    void OnAddEditMemo();
    void OnDeleteMemo();

    // The texts the header shows.
    static QString AssignmentText(const std::string& technician, const std::string& department);
    static QString FormatDate(const COleDateTime& date);
    static QString FormatTime(const COleDateTime& date);

    CTicketTabSheet& Sheet() const { return *m_pSheet; }
    CommandBars* Bars() const { return m_pBars; }

    CFieldHelper m_FieldHelper;
    long m_nTicketRecNo = -1;
    CTicketRecord m_Ticket;
    CUserRecord m_User;
    CLocationRecord m_Location;
    int m_bClosing = 0;
    int m_bNewTicket = 0;
    long m_nUserRecNo = -1;
    int m_bExistingTicket = 0;
    std::string m_strInitialProblem;
    TicketAssignment m_OrigAssignment;
    TicketAssignment m_Assignment;
    std::string m_strOrigPriority, m_strOrigStatus;
    COleDateTime m_OrigReviewDate;
    std::string m_strOrigEquipNr;
    std::string m_strOrigProblem, m_strOrigResolution;
    std::string m_strTimerTicket;
    int m_bTimerTakenOver = 0;
    long m_tTimerStart = 0;
    long m_nOrigTimeSpent = 0;
    int m_bViewNeedsReload = 0;
    int m_bReadOnly = 0;
    int m_bLockHeldByOther = 0;
    int m_bNoEditRight = 0;
    int m_bShowNavigator = 1;
    int m_bSaving = 0;
    int m_bDeletePending = 0; // Delete was chosen; its log line follows the save
    std::string m_strOrigCategory, m_strOrigProduct, m_strOrigSymptom, m_strOrigResCode;
    std::string m_strOpenTicketNr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildHeader();
    void BuildCommandBars();
    void InstallCommandPopups();
    void InstallRecordCommands();
    void InstallToolCommands();
    void InstallUserCommands();
    void InstallTemplateCommands();
    // Every print and mail command by its id, from the bars or the template pop-ups.
    void RunTemplateCommand(int id);
    void FillTemplatePopup(QMenu* popup, const QString& title);
    // The template chosen in the chooser of `kind`; empty when cancelled.
    std::string ChooseTemplate(int kind);
    void PrintRecord(int kind, int preview);
    void Construct();
    // 1 when this dialog wrote EDITBY and has not released it yet.
    bool HoldsLock() const;
    void ReleaseLock();
    int TimerCanBeUsed() const;
    void RememberActivePage();
    int WriteTicket();
    int UpdateOpenCounts(bool isNew, bool closing, bool reopening);
    int ChargeTime(long minutes);
    void SaveFailed(const QString& what);

    CTicketTabSheet* m_pSheet = nullptr;
    CommandBars* m_pBars = nullptr;
    QMenu* m_pQuickTicketPopup = nullptr;
    bool m_bLockTaken = false;
};
