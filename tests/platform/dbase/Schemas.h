// The ticket and counter tables' layouts, as fixtures for the engine's tests.
#pragma once

#include "d4all.h"

// These arrays describe two tables as the engine expects them: fields as name, type, length and
// decimals, and index tags as name, key expression, filter, uniqueness and direction. A null entry
// ends each array. Tags refer to fields by name inside strings, so the compiler does not notice
// when a renamed field no longer matches its tag. The two macros only save repetition: this one
// expands in the middle of the ticket fields and has no trailing comma, so the place of use
// supplies it.
#define QV_UDF_BLOCK                                                                                  \
    {"UDFS1", 'C', 20, 0}, {"UDFS2", 'C', 20, 0}, {"UDFS3", 'C', 20, 0}, {"UDFS4", 'C', 20, 0},      \
        {"UDFS5", 'C', 20, 0}, {"UDFS6", 'C', 20, 0}, {"UDFS7", 'C', 20, 0}, {"UDFD1", 'D', 8, 0},    \
        {"UDFD2", 'D', 8, 0}, {"UDFD3", 'D', 8, 0}, {"UDFL1", 'C', 20, 0}, {"UDFL2", 'C', 20, 0},     \
        {"UDFC1", 'C', 1, 0}, {"UDFC2", 'C', 1, 0}

// The order here is the order of the columns in a record. Names stay within the 10 characters
// dBASE allows, as RESOLUTION just does. A memo field is 10 wide whatever its text, because the
// record holds only a block number and the text lies in the memo file.
inline const FIELD4INFO kTicketFields[] = {
    {"TICKETNR", 'C', 6, 0},   {"TICKETSUB", 'C', 2, 0},  {"TAKEN_BY", 'C', 4, 0},   {"DATE_IN", 'D', 8, 0},
    {"TIME_IN", 'C', 4, 0},    {"ASSIGN_TO", 'C', 4, 0},  {"ASSIGN_TO2", 'C', 4, 0}, {"RESOLVEDBY", 'C', 4, 0},
    {"DATE_OUT", 'D', 8, 0},   {"TIME_OUT", 'C', 4, 0},   {"PRIORITY", 'C', 1, 0},   {"STATUS", 'C', 1, 0},
    {"REVIEWDATE", 'D', 8, 0}, {"REVIEWTIME", 'C', 4, 0}, {"USERNUMBER", 'C', 6, 0}, {"USER_NAME", 'C', 30, 0},
    {"LOCATION", 'C', 30, 0},  {"COMP_NAME", 'C', 50, 0}, {"CATEGORY", 'C', 50, 0},  {"PRODUCT", 'C', 50, 0},
    {"SYMPTOM", 'C', 50, 0},   {"RES_CODE", 'C', 50, 0},  {"PROBLEM", 'M', 10, 0},   {"RESOLUTION", 'M', 10, 0},
    {"TIME_SPENT", 'N', 12, 0}, QV_UDF_BLOCK,             {"UDFI1", 'N', 4, 0},      {"EQUIPNR", 'C', 30, 0},
    {"EQUIPTYPE", 'C', 30, 0}, {"CMPNTDESC", 'C', 30, 0}, {"CMPNTTYPE", 'C', 30, 0}, {"CMPNTID", 'C', 10, 0},
    {"CMPNTSERNO", 'C', 20, 0}, {"DEPARTMENT", 'C', 10, 0}, {"ESCFROM", 'C', 4, 0},  {"ESCDATE", 'D', 8, 0},
    {"ESCTIME", 'C', 4, 0},    {"ATTACHA", 'C', 200, 0},  {"ATTACHB", 'C', 200, 0},  {"ATTACHC", 'C', 200, 0},
    {"XFERFROM", 'C', 4, 0},   {"REFERTO", 'C', 6, 0},    {"CKDOUTBY", 'C', 4, 0},   {"CKDOUTDT", 'D', 8, 0},
    {"CHDOUTTM", 'C', 4, 0},   {"RECURFREQ", 'C', 4, 0},  {"FLAGS", 'C', 20, 0},     {"PROJID", 'C', 6, 0},
    {"PROJSUB", 'C', 4, 0},    {"PROJDESC", 'C', 60, 0},  {"RECTYPE", 'C', 1, 0},    {"EDITBY", 'C', 4, 0},
    {"RSPNDTECH", 'C', 4, 0},  {"RSPNDDATE", 'D', 8, 0},  {"RSPNDTIME", 'C', 4, 0},   {nullptr, 0, 0, 0},
};

// As a tag filter this keeps deleted records out of the index, so in a unique tag a deleted
// record's key does not clash with a live one.
#define QV_LIVE ".NOT. DELETED()"
// Only TNr is unique. Most other keys end in TICKETNR, so equal values sort by ticket number;
// fixed widths keep the parts aligned, as in TUser, where 30 characters of name are followed by 6
// of number. Dates pass through DTOS, whose year-month-day text sorts by time. TOpen and TEscal
// also leave out status 'C', and TEDITBY skips records whose four-character EDITBY is blank.
inline const TAG4INFO kTicketTags[] = {
    {"TNr", "TICKETNR", QV_LIVE, r4unique, 0},
    {"TUser", "USER_NAME+TICKETNR", QV_LIVE, 0, 0},
    {"TTech", "ASSIGN_TO+TICKETNR", QV_LIVE, 0, 0},
    {"TDept", "DEPARTMENT+TICKETNR", QV_LIVE, 0, 0},
    {"TCat", "CATEGORY+TICKETNR", QV_LIVE, 0, 0},
    {"TPrio", "PRIORITY+TICKETNR", QV_LIVE, 0, 0},
    {"TStat", "STATUS+TICKETNR", QV_LIVE, 0, 0},
    {"TrevDate", "DTOS(REVIEWDATE)+TICKETNR", QV_LIVE, 0, 0},
    {"TLoc", "LOCATION+TICKETNR", QV_LIVE, 0, 0},
    {"TCoName", "COMP_NAME+TICKETNR", QV_LIVE, 0, 0},
    {"TProd", "PRODUCT+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFS1", "UDFS1+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFS2", "UDFS2+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFS3", "UDFS3+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFS4", "UDFS4+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFS5", "UDFS5+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFS6", "UDFS6+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFS7", "UDFS7+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFD1", "DTOS(UDFD1)+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFD2", "DTOS(UDFD2)+TICKETNR", QV_LIVE, 0, 0},
    {"TUDFD3", "DTOS(UDFD3)+TICKETNR", QV_LIVE, 0, 0},
    {"TEqNr", "EQUIPNR+TICKETNR", QV_LIVE, 0, 0},
    {"TEqType", "EQUIPTYPE+TICKETNR", QV_LIVE, 0, 0},
    {"TCmpDesc", "CMPNTDESC+TICKETNR", QV_LIVE, 0, 0},
    {"TCmpType", "CMPNTTYPE+TICKETNR", QV_LIVE, 0, 0},
    {"TCmpID", "CMPNTID+TICKETNR", QV_LIVE, 0, 0},
    {"TOpen", "TICKETNR+STATUS", "(STATUS<>'C') .AND. (.NOT. DELETED())", 0, 0},
    {"TEscal", "PRIORITY+DTOS(ESCDATE)+ESCTIME+TICKETNR", "(STATUS<>'C') .AND. (.NOT. DELETED())", 0, 0},
    {"TPROJ", "PROJID+PROJSUB+RECTYPE+TICKETNR", QV_LIVE, 0, 0},
    {"TEDITBY", "EDITBY", "(EDITBY<>'    ') .AND. (.NOT. DELETED())", 0, r4descending},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Records of several kinds share this table, and TYPE tells them apart; the tags below select by
// it.
inline const FIELD4INFO kSyncFields[] = {
    {"TYPE", 'N', 8, 0},  {"KEY", 'C', 15, 0},  {"CNTNUM", 'N', 8, 0}, {"ONLINE", 'C', 1, 0},
    {"HDR_UP", 'C', 1, 0}, {"KB_UP", 'C', 1, 0}, {"WB_UP", 'C', 1, 0},  {"PRIO1", 'N', 8, 0},
    {"PRIO2", 'N', 8, 0}, {"PRIO3", 'N', 8, 0}, {"PRIO4", 'N', 8, 0},  {"PRIO5", 'N', 8, 0},
    {nullptr, 0, 0, 0},
};

// The first eight tags filter on one TYPE and use TYPE as a unique key, so each allows one live
// record of its type. TECHASSN, DEPTASSN and UNASSIGN put the 15-character KEY in front, which
// allows one per KEY. MAXASSIGN starts with the sum of the five PRIO fields, right-aligned in 30
// characters so that 9 sorts below 10, and descends, so the largest sum comes first. ANYONLINE and
// ANYPICKLE hold only the type 100 records that meet one more condition.
inline const TAG4INFO kSyncTags[] = {
    {"NXTICKNUM", "TYPE", "(TYPE = 10) .AND. (.NOT. DELETED())", r4unique, 0},
    {"NXUSERNUM", "TYPE", "(TYPE = 20) .AND. (.NOT. DELETED())", r4unique, 0},
    {"NXTRANS", "TYPE", "(TYPE = 30) .AND. (.NOT. DELETED())", r4unique, 0},
    {"FRSTTICK", "TYPE", "(TYPE = 40) .AND. (.NOT. DELETED())", r4unique, 0},
    {"FRSTOPEN", "TYPE", "(TYPE = 50) .AND. (.NOT. DELETED())", r4unique, 0},
    {"NROPEN", "TYPE", "(TYPE = 60) .AND. (.NOT. DELETED())", r4unique, 0},
    {"MAXHLPR", "TYPE", "(TYPE = 70) .AND. (.NOT. DELETED())", r4unique, 0},
    {"LOCKERID", "TYPE", "(TYPE = 80) .AND. (.NOT. DELETED())", r4unique, 0},
    {"TECHASSN", "KEY+STR(TYPE, 8, 0)", "(TYPE = 100) .AND. (.NOT. DELETED())", r4unique, 0},
    {"DEPTASSN", "KEY+STR(TYPE, 8, 0)", "(TYPE = 120) .AND. (.NOT. DELETED())", r4unique, 0},
    {"UNASSIGN", "KEY+STR(TYPE, 8, 0)", "(TYPE = 140) .AND. (.NOT. DELETED())", r4unique, 0},
    {"MAXASSIGN", "STR(PRIO1+PRIO2+PRIO3+PRIO4+PRIO5, 30, 0)+KEY+STR(TYPE, 8, 0)",
     "(TYPE = 100 .OR. TYPE = 120 .OR. TYPE = 140) .AND. (.NOT. DELETED())", r4unique, r4descending},
    {"ANYONLINE", "KEY+STR(TYPE, 8, 0)+ONLINE", "(TYPE = 100) .AND. (ONLINE = '1') .AND. (.NOT. DELETED())", r4unique, 0},
    {"ANYPICKLE", "KEY+STR(TYPE, 8, 0)+STR(CNTNUM, 8, 0)", "(TYPE = 100) .AND. (CNTNUM = 1) .AND. (.NOT. DELETED())", r4unique, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};
#undef QV_LIVE
