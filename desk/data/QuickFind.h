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
};

extern QuickFindState g_QuickFind;
