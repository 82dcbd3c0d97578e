// The one-time move of a data directory's stored dates: every ticket, equipment and equipment
// history date, and the MM/DD/YYYY stamps inside the tickets' problem and resolution texts, go
// forward by the days between the newest ticket's date in and today, so that the newest ticket
// is dated today and all dates keep their distances.
//
// It happens exactly once per data directory. A journal in the data directory (DATESHFT.JRN)
// holds the number of days and the record about to be written, with a check value of what that
// record will hold; a run that died half-way resumes there with the same days, never moving a
// record twice. The journal goes only when the settings block has stored the done flag, and
// its lock keeps a second program that starts meanwhile waiting until the work is done.
#pragma once

#include "CCBase.h"
#include "CDeskHelpers.h"

#include <string>

class CDateShift : public CCBase, public CDeskHelpers
{
public:
    CDateShift();
    ~CDateShift() override;

    // The whole shift, then the done flag (settings offset 497) set and ISHDR.FLE written. 1 when
    // done or nothing was left to do; 0 when a table or the journal could not be written, or the
    // settings block could not; the next run then finishes the work.
    int Run();
    // Moves the dates of every table; 1, or 0 on a failure.
    int ShiftAll();

    // A stored YYYYMMDD text moved by `days`; an empty or invalid text stays. 1 when moved.
    static int ShiftDateField(std::string& field, long days);
    // Every MM/DD/YYYY stamp inside a text moved by `days`; the text's last ten characters are
    // never a stamp.
    static void ShiftDateStamps(std::string& text, long days);

private:
    int ShiftTable(int table, long days, long fromRecord, unsigned long long pendingCheck);
    // Opens (creating it empty) and locks the journal; one program shifts at a time.
    bool OpenJournal();
    bool WriteJournal(long days, int table, long record, unsigned long long check);

    int m_nJournal = -1;
};
