/*
 * Lays out two CodeBase tables as constant lists: fields by name, type, width and decimals, and
 * tags by name, key expression, filter, uniqueness and direction. CBSYNC keeps several kinds of
 * record in one table, told apart by TYPE, and each of its tags filters on the TYPE values it
 * serves. The tag expressions name the fields as text, so a renamed or resized field must be
 * followed there by hand.
 */
#include "TableDefs.h"

// KEY is padded to 15 characters and STR(TYPE, 8, 0) matches TYPE's width, so their joined keys
// are always 23 long. MAXASSIGN puts the sum of PRIO1 to PRIO5 first, right-aligned and
// descending: counts 2, 0, 1, 0, 0 sort as 3, after a total of 12.
const FIELD4INFO kCBSyncFields[] = {
    {"TYPE", 'N', 8, 0},   {"KEY", 'C', 15, 0},  {"CNTNUM", 'N', 8, 0}, {"ONLINE", 'C', 1, 0},
    {"HDR_UP", 'C', 1, 0}, {"KB_UP", 'C', 1, 0}, {"WB_UP", 'C', 1, 0},  {"PRIO1", 'N', 8, 0},
    {"PRIO2", 'N', 8, 0},  {"PRIO3", 'N', 8, 0}, {"PRIO4", 'N', 8, 0},  {"PRIO5", 'N', 8, 0},
    {nullptr, 0, 0, 0},
};

// Every tag refuses a second equal key; the counter tags each show exactly one record.
const TAG4INFO kCBSyncTags[] = {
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
     "(TYPE = 100 .OR. TYPE = 120 .OR. TYPE = 140) .AND. (.NOT. DELETED())", r4unique,
     r4descending},
    {"ANYONLINE", "KEY+STR(TYPE, 8, 0)+ONLINE",
     "(TYPE = 100) .AND. (ONLINE = '1') .AND. (.NOT. DELETED())", r4unique, 0},
    {"ANYPICKLE", "KEY+STR(TYPE, 8, 0)+STR(CNTNUM, 8, 0)",
     "(TYPE = 100) .AND. (CNTNUM = 1) .AND. (.NOT. DELETED())", r4unique, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// BLOB's 10 characters only refer to the memo file, where the content lies.
const FIELD4INFO kCBProfilFields[] = {
    {"TECH", 'C', 20, 0},
    {"TYPE", 'C', 1, 0},
    {"BLOB", 'M', 10, 0},
    {nullptr, 0, 0, 0},
};

// Deleted records leave the tag, so a deleted profile does not block a new one with the same TECH
// and TYPE.
const TAG4INFO kCBProfilTags[] = {
    {"TECH", "TECH+TYPE", "(.NOT. DELETED())", r4unique, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};
