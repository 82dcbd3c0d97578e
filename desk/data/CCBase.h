// The base of every table record class: one table of the table folder with its production
// index, opened on demand in the record tables' engine context, fields reached by their
// position in the table's field list, and the append and rewrite frames that derived classes
// fill through getCB and putCB.
#pragma once

#include "Batch4.h"
#include "COleDateTime.h"
#include "d4all.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Which program's build of a record class: the supervisor's appends without blanking the new
// record first, so its putCB must assign every field.
enum class TableBuild { Desk, Supervisor };

class CCBase
{
public:
    CCBase();
    virtual ~CCBase();
    CCBase(const CCBase&) = delete;
    CCBase& operator=(const CCBase&) = delete;

    // Reads the current record into the record buffer; 1 when read.
    virtual int getCB(DATA4* table);
    // Assigns the record buffer to the fields of the current record.
    virtual void putCB(DATA4* table);
    // Appends the record buffer; the engine's append result (0 when appended). A derived class
    // returns AppendFromBuffer() unless it appends in its own way.
    virtual int AddRec();
    // Rewrites the current record from the buffer; 0 when written. A derived class returns
    // RewriteFromBuffer() unless it writes in its own way.
    virtual int Update();

    // While a batch is set and active, appends go into it instead of one by one; null ends that.
    void SetAppendBatch(dbase::AppendBatch* batch) { m_pBatch = batch; }

    // Opening and order. A derived constructor sets the alias and the default tag.
    void BuildPaths();
    int Open(const std::string& alias);
    int EnsureOpen();
    int SelectTag(const char* name);
    int Close();
    void CloseTable();
    int Create(const char* name, const FIELD4INFO* fields, const TAG4INFO* tags);
    void Refresh();

    // Records.
    int ReadRecord(long recNo);
    int GetRecCount();
    int ReadNext(int next);
    // Moves to the first (next 0) or following (1) record without the deletion mark in the
    // selected order; 1 when there is one.
    int StepToLive(int next);
    // Reads the table afresh straight through in record order, skipping deleted records, and
    // calls `found`, positioned on the record, for each one whose field `field` (trailing blanks
    // dropped) `matches`; the selected tag is kept. 0 when the table cannot be opened.
    int ScanMatching(int field, const std::function<bool(std::string_view)>& matches,
                     const std::function<void()>& found);
    // Goes to record n, marks it deleted and writes the mark; 1 when written, 0 when the record
    // cannot be reached or written (it then stays as it was).
    int DeleteRecord(long recNo);
    // Marks record n deleted and writes the mark at once (flush before and after); the
    // supervisor's purge deletes this way.
    void DeleteAt(long recNo);
    long CurrentRecNo();
    void ShowRecordNotFound();

    // Fields by their 1-based position in the field list.
    void GetFieldText(DATA4* table, int n, size_t size, char* buffer);
    std::string GetFieldCString(DATA4* table, int n);
    // The field's text with trailing blanks cut, read in place: valid until the record moves.
    static std::string_view FieldView(DATA4* table, int n);
    void GetFieldString(DATA4* table, int n, char* buffer);
    long GetFieldLong(DATA4* table, int n);
    long GetFieldLongInto(DATA4* table, int n, long* out);
    void SetFieldText(DATA4* table, int n, const char* text);
    void SetFieldCString(DATA4* table, int n, const std::string& text);
    void SetFieldLong(DATA4* table, int n, long value);
    int CompareField(const char* text, int n);

    // Finding by key: seeks the key in the selected tag (a seek matches leading characters)
    // and walks the matches until a record without the deletion mark whose trimmed field n
    // equals the key exactly; 1 with that record current, else 0.
    int SeekExact(const std::string& key, int n);
    // The same through tag `tag` on fresh data: what other programs wrote since is seen.
    int SeekExactIn(const char* tag, const std::string& key, int n);
    // Goes to record n and reads it into the buffer; with force 0 a current record n is not read
    // again. 1, or 0 (buffer untouched) when record n cannot be reached.
    int GoToRecord(long n, int force);

    // A date-time as stored: "%Y%m%d" and "%H%M", both empty when the value is not valid.
    static std::string StoredDate(const COleDateTime& date);
    static std::string StoredTime(const COleDateTime& date);
    // A loaded date field: null when blank, else the stored date and time parsed.
    static COleDateTime LoadedDateTime(const std::string& dateText, const std::string& timeText);
    // The local date and time now, to the minute.
    static COleDateTime CurrentDateTime();

    // Stored date texts "YYYYMMDD" and time texts "HHMM".
    static int DateFromText(COleDateTime& date, const char* text);
    static int DateTimeFromText(COleDateTime& date, const char* dateText, const char* timeText);
    static int DateToText(const COleDateTime& date, char* buffer);

    DATA4* Table() const { return m_pTable; }
    INDEX4* Index() const { return m_pIndex; }
    int IsOpen() const { return m_nOpen; }
    const std::string& Alias() const { return m_strAlias; }
    const std::string& TablePath() const { return m_strTablePath; }
    const std::string& FilePath() const { return m_strFilePath; }
    // The table file as the host names it, for messages.
    std::string HostFilePath() const;
    const std::string& TableDir() const { return m_strTableDir; }
    const std::string& DefaultTag() const { return m_strDefaultTag; }
    const std::string& CurrentTag() const { return m_strCurrentTag; }

protected:
    // The append and rewrite frames shared by the table classes.
    int AppendFromBuffer();
    int RewriteFromBuffer();
    // The supervisor's append: the new record is not blanked, putCB assigns every field.
    int AppendWithoutBlank();
    // The append of this object's build.
    int AppendForBuild();
    // Ends an append whose record has been started and filled: into the batch, or on its own.
    int AppendStarted();
    // Marks the current record deleted and writes the mark; 1 when written.
    int DeleteCurrent();
    // The append and rewrite frames around any way of assigning the fields.
    int AppendWith(const std::function<void(DATA4*)>& write);
    int RewriteWith(const std::function<void(DATA4*)>& write);
    // Saving an in-memory record by its flags: one that is not new is positioned on record n
    // first; then deleted -> delete, else new -> append, else changed -> rewrite, `write`
    // assigning the fields. A new record marked deleted is not stored at all. recNo receives
    // the record written. 1 when saved or nothing was asked, 0 on failure.
    int SaveByFlags(long n, int isNew, int changed, int deleted, long& recNo,
                    const std::function<void(DATA4*)>& write);
    // The same, with `fill` moving the record into the buffer that putCB writes.
    int SaveByFlags(long n, int isNew, int changed, int deleted, long& recNo,
                    const std::function<void()>& fill);

    DATA4* m_pTable = nullptr;
    INDEX4* m_pIndex = nullptr;
    int m_nOpen = 0;
    std::string m_strTablePath; // table folder, one separator, alias; no extension
    std::string m_strFilePath; // table path plus ".dbf"
    std::string m_strTableDir; // copy of g_szTableDir
    std::string m_strAlias; // set by the derived constructor
    std::string m_strDefaultTag; // selected after each open; empty: record-number order
    std::string m_strCurrentTag; // the tag selected last; empty: record-number order
    TableBuild m_build = TableBuild::Desk; // set by the derived constructor
    dbase::AppendBatch* m_pBatch = nullptr;
};
