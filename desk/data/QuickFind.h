// The quick-find state: filled by the Quick Find dialog and by the views of one record's
// tickets, read by the ticket list's order and field choice. An empty text is a criterion not set.
#pragma once

struct QuickFindState
{
    int nListMode; // 4 quick find, 5 tickets of one record
    int nRecordKind; // 2 user, 3 location, 5 equipment, 14 component
    int bOpenOnly; // tickets of one record: closed tickets left out
    char szAssignTo[5];
    char szPriority[2];
    char szStatus[2];
    char szCategory[51];
    char szProduct[51];
    char szSymptom[51];
    char szResCode[51];
    char szDepartment[11];
    char szEquipType[31];
    char szCompType[31];
    char szEquipNr[31];
    char szCompID[11];
    char szCompSerNo[21];
    // Tickets of one record: the record's key as it was when its view was asked for, so a
    // reload lists that record's tickets whatever record the tables read since.
    char szCallKey[31];
};

extern QuickFindState g_QuickFind;

// Sets the criteria for the tickets of one record: mode 5, the key kind (2 user name, 3
// location id, 5 equipment id, 14 component id), the open-only switch, and the key taken now
// from the current record of that kind's table.
void SetCallQuickFind(int recordKind, int openOnly);
