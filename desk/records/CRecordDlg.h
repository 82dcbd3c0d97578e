// The frame every record dialog (user, location, technician, equipment, vendor) is built on: a
// menu bar and tool bar at the top, a header of the dialog's own, a sheet of pages, and the
// commands they share — printing through a print template, mailing, the technician's link
// program, the record's memo file, help and How-Do-I. A derived dialog builds its header and
// sheet, answers the hooks below for its record, and handles its own commands in OnCommand.
#pragma once

#include "CFieldHelper.h"
#include "CHowDoIList.h"
#include "CInstructionsDlg.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class CEmbeddedSheet;
class CommandBars;
class CRecordPage;
class QLineEdit;
class QToolBar;
enum class SearchKind;

class CRecordDlg : public CHDIDialog
{
    Q_OBJECT
public:
    enum {
        ID_PRINT = 10160,
        ID_PRINT_PREVIEW = 10089,
        ID_EMAIL = 10126,
        ID_LINK = 10164,
        ID_MEMO = 32871,
        ID_DELETE_MEMO = 32874,
        ID_VIEW_AUDIT = 10170,
        ID_DELETE = 32868,
        ID_HELP_CONTENTS = 10143,
        ID_HELP_INDEX = 10144,
        ID_HELP_SEARCH = 10145,
        ID_HELP_SCREEN = 10171,
        IDC_MEMO_MARKER = 9306,
    };
    // Record kinds in the order of the profile's print templates and link programs.
    enum RecordKind {
        KindTicket,
        KindUser,
        KindLocation,
        KindTechnician,
        KindEquipment,
        KindVendor
    };

    CRecordDlg(int templateId, RecordKind kind, QWidget* parent, int widthDu, int heightDu);
    ~CRecordDlg() override;

    bool OnCommand(int id) override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Store without saving, then print (or preview) through the print template.
    void OnPrint(int preview);
    void OnEmail();
    void OnLink();
    void OnAddEditMemo();
    void OnDeleteMemo();
    // Delete (menu): each dialog checks its own right, then deletes through OK.
    virtual void OnDelete() { }

    // The technician's print template of the kind, else the system's default; empty for none.
    std::string PrintTemplateName() const;
    // The technician's link program, its parameters and its caption for the kind.
    std::string LinkProgram() const;
    std::string LinkParameters() const;
    QString LinkCaption() const;

    CommandBars* Bars() const { return m_pBars; }
    CEmbeddedSheet* Sheet() const { return m_pSheet; }
    CFieldHelper& FieldHelper() { return m_FieldHelper; }
    CInstructionsDlg* Instructions() const { return m_pInstructions; }
    RecordKind Kind() const { return m_nKind; }

    // Hooks of the derived dialog.
    virtual bool StoreRecord(bool bSave) = 0;

    // One page of the sheet: its tab title comes from its own page caption number, else the
    // default.
    struct SheetPage
    {
        CRecordPage* page;
        QString title;
        int pageNumber;
    };

    // A header of two captioned edits, the record's key above one more field, with the memo
    // marker beside them unless the kind has no memo. Sizes are in dialog units.
    struct RecordHeader
    {
        int keyId;
        int keyCaptionId;
        const char* keyCaption;
        int keyWidth;
        int keyLimit; // characters the edit takes
        int secondId;
        int secondCaptionId;
        const char* secondCaption;
        int secondWidth;
        int secondLimit;
        int captionWidth; // of both captions; the edits start past it
        int sheetHeight; // the sheet spans the dialog's width below the header
        bool memoMarker;
    };

    // How the dialog opens, as its callers give it: a stored record (the caller sets the record
    // number), or with bNew 1 a new one whose key is the key text, first filled from the source
    // record when bCopy is 1.
    struct Opening
    {
        Opening(int bNew, const QString& strKey, int bCopy, int nSourceRecord)
            : bNew(bNew == 1 ? 1 : 0), strKey(strKey), bCopy(bNew == 1 && bCopy == 1 ? 1 : 0),
              nSourceRecord(this->bCopy ? nSourceRecord : -1)
        { }
        int bNew;
        QString strKey;
        int bCopy;
        int nSourceRecord;
    };

protected:
    // Reads record n of the table. One that cannot be read is said so, and the dialog must not
    // open: its OK would write empty texts over the stored record.
    template<class Table, class Record> bool ReadRecord(Table& table, long n, Record& record)
    {
        if (n >= 1 && table.LoadRecord(n, record))
            return true;
        SayUnreadable(n);
        return false;
    }
    // A record made in the dialog: new, unchanged, not deleted, never stored.
    template<class Record> static void MarkNew(Record& record)
    {
        record.bNew = 1;
        record.bChanged = 0;
        record.bDeleted = 0;
        record.nRecNo = -1;
    }

    // Lays out the header, the placeholder of the sheet below it and the OK, Cancel and Help
    // buttons at the bottom right; returns the key's edit.
    QLineEdit* AddHeader(const RecordHeader& header);
    // The record's two header texts, the key writable only for a new record, then every page's
    // fields.
    void ShowHeader(const RecordHeader& header, bool bNew, const std::string& key,
                    const std::string& second);
    // The pages of the sheet, in tab order.
    std::vector<CRecordPage*> SheetPages() const;

    // Runs the dialog for a technician with the kind's right to add and edit; callers check the
    // right too, but a dialog opened any other way must not edit without it.
    int DoModalWithRight(SearchKind kind);

    // The steps of OnInitDialog the derived dialog runs in its own order.
    // With bindKeys false the menus still show their keys, but no key runs a command: a dialog
    // without an accelerator table.
    void BuildCommandBars(const std::vector<MenuEntry>& menus,
                          const std::vector<ToolEntry>& buttons, bool bindKeys = true);
    // The command bars of a record dialog without mail or audit: File with print, link, memo
    // (unless the kind has none) and Delete, Help; the tool bar's Print opens Print Preview too.
    static std::vector<MenuEntry> PrintMemoMenu(bool withMemo = true);
    static std::vector<ToolEntry> PrintMemoToolBar();
    // Adds the pages present (null ones are absent) and lays the sheet over the placeholder; a
    // dialog with a sheet class of its own hands it in, else a plain sheet is made.
    void PlaceSheet(const std::vector<SheetPage>& pages, CEmbeddedSheet* sheet = nullptr);
    void ApplyCaptionsAndFonts();
    // The notice beside the dialog and renameable header captions, in field-name editing mode.
    void EnterFieldNameMode(const std::vector<int>& headerCaptionIds);
    void ShowMemoMarker();
    // The sheet opens on the tab the profile remembers, the first when it is out of range.
    void OpenRememberedTab();
    // The end of OnInitDialog once the record shows: captions and fonts, field-name mode and the
    // commands' states; then a new record's key takes the focus, or a stored record shows its
    // memo marker and opens on the remembered tab.
    void FinishInitDialog(const std::vector<int>& headerCaptionIds, int keyId, bool bNew);
    void FinishInitDialog(const RecordHeader& header, bool bNew);
    // Remembers the active tab and ends the dialog.
    void CloseRecordDialog(int result);
    // Delete: after "Are you sure …?" the record, flagged deleted and changed, goes through OK;
    // when OK refuses, the record keeps the flags it had.
    void DeleteThroughOK(int& bDeleted, int& bChanged);

    // A header control's text as the table keeps it (Windows-1252).
    std::string HeaderText(int id) const;
    // A required header field left empty beeps and takes the focus.
    bool RequireHeaderText(int id);
    // The record's key must be given, and a new record's must not be used already; a used key is
    // selected for retyping.
    bool CheckKey(int keyId, const std::string& key, bool bNew,
                  const std::function<bool(const std::string&)>& isUsed, const QString& usedText);

    // What the frame's commands work on.
    virtual int HelpContext() const = 0;
    virtual int RememberedTabSlot() const = 0;
    // A kind without memo keeps these: no key, so no marker and nothing to delete.
    virtual std::string MemoKey() const { return {}; }
    virtual int MemoKind() const { return 0; }
    virtual QString MemoSaveFirstText() const { return {}; }
    virtual std::string EmailAddress() const { return {}; }
    virtual QString NoEmailAddressText() const { return {}; }
    // Runs the record print dialog with the template; tests record the template instead.
    virtual void RunPrintView(const std::string& templateName, int preview) = 0;
    // Starts the link program with the record's values filled into its parameters.
    virtual void RunLink(const std::string& program, const std::string& parameters) = 0;

    CFieldHelper m_FieldHelper;
    CommandBars* m_pBars = nullptr;
    QToolBar* m_pToolBar = nullptr;
    CEmbeddedSheet* m_pSheet = nullptr;
    QPointer<CInstructionsDlg> m_pInstructions;
    // The record cannot be shown: the dialog does not run.
    bool m_bRefused = false;

private:
    void RememberActivePage();
    // "The <kind> record N cannot be read."
    void SayUnreadable(long n) const;

    // The keys the dialog's commands are bound to; they win over its edit controls.
    QList<QKeySequence> m_BoundKeys;

    RecordKind m_nKind;
    const int m_nWidthDu;
    const int m_nHeightDu;
};
