// The ticket table CBTICK and its archive twin CBARCH: the record buffer of the current ticket
// with its long texts read on demand, whole tickets as CTicketRecord, the edit lock EDITBY and
// finding a ticket by number.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"
#include "COleDateTime.h"
#include "CUdfValues.h"
#include "TicketList.h"

#include <array>
#include <string>
#include <vector>

struct CTicketRecord
{
    std::string strTicketNr, strTicketSub, strTakenBy;
    COleDateTime dtIn;
    std::string strAssignTo, strAssignTo2, strResolvedBy;
    COleDateTime dtOut;
    std::string strPriority, strStatus;
    COleDateTime dtReview;
    std::string strUserNumber, strUserName, strLocation, strCompName, strCategory, strProduct,
        strSymptom, strResCode;
    std::string strProblem, strResolution; // whole memo texts
    long nTimeSpent = 0;
    CUdfValues udf;
    long nUDFI1 = 0;
    std::string strEquipNr, strEquipType, strCmpntType, strCmpntID, strCmpntDesc, strCmpntSerNo,
        strDepartment;
    std::string strAttachA, strAttachB, strAttachC, strXferFrom, strEscFrom;
    COleDateTime dtEsc;
    int nFlags[7] = {}; // the FLAGS characters 1-7
    std::string strRecurFreq, strReferTo, strCkdOutBy;
    COleDateTime dtCkdOut;
    std::string strProjID, strProjSub, strProjDesc, strRecType, strEditBy;
    int bNew = 0;
    int bChanged = 0;
    int bDeleted = 0; // with changed: delete on save
    long nRecNo = -1;
};

class CBTick : public CCBase, public CDeskHelpers
{
public:
    // Field positions.
    enum Field { TICKETNR = 1, TICKETSUB, TAKEN_BY, DATE_IN, TIME_IN, ASSIGN_TO, ASSIGN_TO2,
                 RESOLVEDBY, DATE_OUT, TIME_OUT, PRIORITY, STATUS, REVIEWDATE, REVIEWTIME,
                 USERNUMBER, USER_NAME, LOCATION, COMP_NAME, CATEGORY, PRODUCT, SYMPTOM,
                 RES_CODE, PROBLEM, RESOLUTION, TIME_SPENT, UDFS1, UDFI1 = UDFS1 + 14, EQUIPNR,
                 EQUIPTYPE, CMPNTDESC, CMPNTTYPE, CMPNTID, CMPNTSERNO, DEPARTMENT, ESCFROM,
                 ESCDATE, ESCTIME, ATTACHA, ATTACHB, ATTACHC, XFERFROM, REFERTO, CKDOUTBY,
                 CKDOUTDT, CHDOUTTM, RECURFREQ, FLAGS, PROJID, PROJSUB, PROJDESC, RECTYPE,
                 EDITBY, RSPNDTECH, RSPNDDATE, RSPNDTIME, FieldCount = RSPNDTIME };
    static constexpr size_t kShortMemo = 240; // characters of a memo kept in the buffer

    explicit CBTick(TableBuild build = TableBuild::Desk);

    int getCB(DATA4* table) override;
    void putCB(DATA4* table) override;
    int AddRec() override { return AppendForBuild(); }
    int Update() override { return RewriteFromBuffer(); }

    // Reads only the fields at positions `fields` of the current ticket into the cleared
    // buffer, each as getCB reads it, long texts whole: a job that needs a few fields of every
    // ticket copies no others.
    void GetFields(DATA4* table, const std::vector<int>& fields);
    // Reads the requested long texts of the current ticket that are not loaded yet, whole.
    int LoadMemos(int problem, int resolution);
    void ClearBuffer();

    int GetRecCount();
    // 0 first, 4 last, 3 back, any other forward; deleted tickets passed over. 0 with the
    // ticket in the buffer, -1 at either end.
    int ReadDir(int direction);
    int ReadForReport(int direction);
    long GetRecNo();

    int LoadRecord(long n, CTicketRecord& record);
    // Deletes, appends or rewrites by the record's flags; 1 when saved, 0 on failure.
    int SaveRecord(long n, CTicketRecord& record);

    // The edit lock. GetEditBy reads the holder fresh. SetEditBy takes the lock for `id` in one
    // step under the record lock: it succeeds when the ticket is free, already held by `id`, or
    // held by a technician who is no longer on line (a program that ended without releasing
    // it); otherwise 0, with the holder in `holder`. An empty id releases the lock.
    std::string GetEditBy(long n);
    int SetEditBy(long n, const std::string& id, std::string* holder = nullptr);

    // 1 with the live ticket whose number equals `number` exactly current (not read), else 0.
    int FindNumber(const std::string& number);
    int IsDeleted(long n);
    int HasCurrentLayout();

    // The record buffer: every field's text in field order (index 0 is field 1), the memo
    // fields holding their first 240 characters; the long texts whole once loaded.
    std::array<std::string, FieldCount> m_fields;
    long nTimeSpent = 0;
    long nUDFI1 = 0;
    int bDeleted = 0;
    int bProblemLoaded = 0;
    int bResolutionLoaded = 0;
    std::string strProblem;
    std::string strResolution;
    long nRecNo = -1;

    std::string& Buffer(Field f) { return m_fields[static_cast<size_t>(f) - 1]; }

    // The supervisor's maintenance runs.
    // 1 when the table has the 68 fields of the current layout; the table stays open.
    int IsCurrentFormat();
    // Finds a ticket by its whole number (at most six characters) into the buffer; 1, or 0 and,
    // when show is 1, "Record not found". Tag "TLoc" is selected afterwards.
    int FindTicket(const std::string& number, int show);
    // 0 start: the ticket whose number equals the buffer's exactly; 1 continue: the next one
    // with that number. Deleted tickets are passed over. 0 with it in the buffer, else -1.
    int SeekKey(int next);
    // A ticket number as six digits with leading zeros.
    static void PadTicketNumber(std::string& text);
    const std::string& GetTableFolder();
    // The first (0) or next (1) live ticket in the selected order with only TICKETNR,
    // USER_NAME and LOCATION read; 0, or -1 at the end.
    int ReadKeyFields(int next);

    // The ticket list.
    // Where a scan starts: the template row holds the key of a seek.
    struct ListTemplate
    {
        TicketRowData row;
        int bSeek = 0;
        int nKeyField = 0; // the field the key is compared with
        std::string strKey;
    };
    // The field groups the view, the rights and the quick find need.
    void GetViewFieldFlags(TicketLoadRequest& request);
    // Lists every ticket that passes the view; 1.
    int LoadViewRows(TicketLoadRequest& request);
    // Fills the row of an item listed without one; 1, or 0 when its record cannot be reached.
    int LoadRow(const TicketLoadRequest& request, TicketListItem& item);
    void ChooseListOrder(const TicketLoadRequest& request, ListTemplate& templ);
    // The field (0 for another kind) and the key of the record whose tickets a history list of
    // record kind `kind` shows: the record in that kind's table buffer.
    static int HistoryKey(int kind, std::string& key);
    long NextListTicket(TicketLoadRequest& request, int next, const ListTemplate& templ);
    int AddListItem(TicketLoadRequest& request);
    void FillRow(DATA4* table, TicketRowData& row, uint32_t groups);
    void RowToBuffer(const TicketRowData& row, uint32_t groups);

protected:
    int ReadOn(int direction, bool memos);
    void ReadField(DATA4* table, int n);
    std::string m_strTableFolder;
    void WriteRecord(const CTicketRecord& record);
};

// The archive of closed tickets: the same fields, record-number order in the desk program.
class CBArch : public CBTick
{
public:
    explicit CBArch(TableBuild build = TableBuild::Desk);
    int AddRec() override;
    int Update() override;
};

CBTick& g_CBTick();
CBArch& g_CBArch();
