// What the ticket list exchanges with the ticket grid's data source and the views: the field
// groups, one row of the list, one list item and the load request.
#pragma once

#include "CViewDef.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Field groups of a row; the ticket number, status, deletion mark and record number are always
// read.
enum TicketFieldGroup : uint32_t {
    kGroupCriteria1 = 0x0001, // the ticket range reads only what every row has
    kGroupTaken = 0x0002, // TAKEN_BY, DATE_IN, TIME_IN, RESOLVEDBY, DATE_OUT, TIME_OUT
    kGroupAssign = 0x0004, // ASSIGN_TO, DEPARTMENT
    kGroupFlags = 0x0010, // FLAGS, PRIORITY
    kGroupReview = 0x0020, // REVIEWDATE
    kGroupUser = 0x0040, // USER_NAME, USERNUMBER
    kGroupLocation = 0x0080, // LOCATION, COMP_NAME
    kGroupCodes = 0x0100, // CATEGORY, PRODUCT, SYMPTOM, RES_CODE
    kGroupShortTexts = 0x0200, // first 240 characters of problem and resolution
    kGroupUdf = 0x0400, // the user-defined fields
    kGroupEquipment = 0x0800, // equipment and component fields
    kGroupTimeSpent = 0x1000, // TIME_SPENT
    kGroupProblem = 0x2000, // the whole problem text (and the short texts)
    kGroupResolution = 0x4000, // the whole resolution text (and the short texts)
};

// One row, its texts as stored with trailing blanks cut, each capacity one more than its
// characters; the field catalogue reads members by offset.
struct TicketRowData
{
    char szTicketNr[7], szTakenBy[5], szDateIn[11], szTimeIn[5], szAssignTo[5], szResolvedBy[5],
        szDateOut[11], szTimeOut[5], szPriority[2], szStatus[2], szReviewDate[11], szUserName[31],
        szUserNumber[7], szLocation[31], szCompName[51], szProduct[51], szCategory[51],
        szSymptom[51], szResCode[51], szProblemShort[241], szResolutionShort[241];
    int32_t nTimeSpent;
    char szUDFS[7][21], szUDFD[3][9], szUDFL[2][21], szUDFC[2][2];
    char szEquipNr[31], szEquipType[31], szCmpntType[31], szCmpntID[11], szCmpntDesc[31],
        szCmpntSerNo[21], szDepartment[11], szFlags[21];
    std::optional<std::string> strProblem, strResolution; // the whole texts when asked for
    int32_t bDeleted;
    int32_t nRecNo;
};

// One listed ticket; the data source gives the members after the row their meaning.
struct TicketListItem
{
    int nKind = 0;
    long nRecNo = -1;
    std::unique_ptr<TicketRowData> pRow; // none when no group was asked for
    int nA = -1, nB = 0, nC = -1, nD = 0, nE = 0, nF = 0;
};

// The load request that the ticket grid's data source (CTicketDataSource) builds and passes in.
struct TicketLoadRequest
{
    std::vector<std::unique_ptr<TicketListItem>>* pList = nullptr;
    uint32_t nFieldFlags = 0;
    const CViewDef* pView = nullptr;
    // The view filter: true when the ticket in the record buffer passes the view. The data
    // source passes the views' ticket filter; without one every ticket passes.
    std::function<bool(const CViewDef&)> MatchesView;
};
