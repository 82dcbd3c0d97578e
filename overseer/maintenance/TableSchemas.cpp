/*
 * Holds the field and tag lists of the desk's tables and creates empty tables from them. Each
 * public creator passes its two lists and a failure text to CreateTable, which does all the engine
 * work on the shared context and gives back 1 or 0. The lists are the on-disk layout: a changed
 * name, width or order affects newly created files only, so tables already in use would then
 * differ from them. Tags filtered with LIVE lose a record's key once it is marked deleted, which
 * frees a unique key for use by another record.
 */
#include "TableSchemas.h"

#include "DataMessages.h"
#include "EngineContext.h"

#include <cctype>
#include <string>

namespace {

// clang-format off
// The user-defined fields of a record kind.
#define UDF_BLOCK                                                                                \
    {"UDFS1", 'C', 20, 0}, {"UDFS2", 'C', 20, 0}, {"UDFS3", 'C', 20, 0}, {"UDFS4", 'C', 20, 0},   \
    {"UDFS5", 'C', 20, 0}, {"UDFS6", 'C', 20, 0}, {"UDFS7", 'C', 20, 0}, {"UDFD1", 'D', 8, 0},    \
    {"UDFD2", 'D', 8, 0}, {"UDFD3", 'D', 8, 0}, {"UDFL1", 'C', 20, 0}, {"UDFL2", 'C', 20, 0},     \
    {"UDFC1", 'C', 1, 0}, {"UDFC2", 'C', 1, 0}
// The six products a user or location has, each with its serial number.
#define PRODUCT_BLOCK                                                                            \
    {"PRODUCT_1", 'C', 20, 0}, {"SERNR_1", 'C', 20, 0}, {"PRODUCT_2", 'C', 20, 0},             \
    {"SERNR_2", 'C', 20, 0}, {"PRODUCT_3", 'C', 20, 0}, {"SERNR_3", 'C', 20, 0},               \
    {"PRODUCT_4", 'C', 20, 0}, {"SERNR_4", 'C', 20, 0}, {"PRODUCT_5", 'C', 20, 0},             \
    {"SERNR_5", 'C', 20, 0}, {"PRODUCT_6", 'C', 20, 0}, {"SERNR_6", 'C', 20, 0}
// A record's three attachment references.
#define ATTACH_BLOCK {"ATTACHA", 'C', 200, 0}, {"ATTACHB", 'C', 200, 0}, {"ATTACHC", 'C', 200, 0}
// clang-format on

// Deleted records are in no tag.
#define LIVE ".NOT. DELETED()"

// Each entry is name, type, length and decimals, and the null name ends the list, since the engine
// is given no count. The lengths add up to the record: 334 for the fields written out here, 206
// for the user-defined block and 600 for the attachments, with one byte for the deletion mark,
// make 1141.
const FIELD4INFO kCBVENDFields[] = {
    {"NAME", 'C', 30, 0},
    {"VENDOR_ID", 'C', 10, 0},
    {"ADDRESS_1", 'C', 40, 0},
    {"ADDRESS_2", 'C', 40, 0},
    {"CITY", 'C', 20, 0},
    {"STATE", 'C', 5, 0},
    {"ZIP", 'C', 10, 0},
    {"CONTACT", 'C', 20, 0},
    {"PHONE", 'C', 20, 0},
    {"PHONE_EXT", 'C', 4, 0},
    {"STATUS", 'C', 30, 0},
    {"COMMENT", 'C', 50, 0},
    {"PRODUCT", 'C', 50, 0},
    {"SALES", 'C', 1, 0},
    {"LEASING", 'C', 1, 0},
    {"MAINT", 'C', 1, 0},
    {"REPAIR", 'C', 1, 0},
    {"MAKER", 'C', 1, 0},
    UDF_BLOCK,
    ATTACH_BLOCK,
    {nullptr, 0, 0, 0},
};

// Each entry is tag name, key expression, filter, unique code and descending code. With
// r4uniqueContinue a second live vendor of the same name is still stored, but gets no key, so a
// walk or seek through VENDNAME does not meet it.
const TAG4INFO kCBVENDTags[] = {
    {"VENDNAME", "NAME", LIVE, r4uniqueContinue, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// USER, LOCATION and the vendor fields are 30 wide, as are NAME in CBUSER, LOCATIONID in CBLOC and
// NAME in CBVEND; widening one side alone would cut values copied to the other. PRICE and CAPACITY
// are text and need converting before any arithmetic.
const FIELD4INFO kCBEQUPFields[] = {
    {"EQUIPID", 'C', 30, 0},
    {"USER", 'C', 30, 0},
    {"USERNUMBER", 'C', 6, 0},
    {"TYPE", 'C', 30, 0},
    {"MODEL", 'C', 30, 0},
    {"SERNR", 'C', 30, 0},
    {"MAKER", 'C', 30, 0},
    {"CAPACITY", 'C', 30, 0},
    {"STATUS", 'C', 30, 0},
    {"LOCATION", 'C', 30, 0},
    {"DESC", 'C', 50, 0},
    {"LICENSE", 'C', 30, 0},
    {"SALESVENDR", 'C', 30, 0},
    {"PO_NUMBER", 'C', 30, 0},
    {"PRICE", 'C', 30, 0},
    {"PURCHDATE", 'D', 8, 0},
    {"WRNTEXPIRE", 'D', 8, 0},
    {"LESSOR", 'C', 30, 0},
    {"LEASETERMS", 'C', 30, 0},
    {"LEASEEXPIR", 'D', 8, 0},
    {"MAINTVENDR", 'C', 30, 0},
    {"MAINTCNTRT", 'C', 30, 0},
    {"RENEWDATE", 'D', 8, 0},
    {"LASTMAINT", 'D', 8, 0},
    {"NEXTMAINT", 'D', 8, 0},
    {"REPAIRDATE", 'D', 8, 0},
    {"REPAIRDESC", 'C', 50, 0},
    {"LASTSHOP", 'C', 30, 0},
    UDF_BLOCK,
    ATTACH_BLOCK,
    {nullptr, 0, 0, 0},
};

// No tag is unique, so the index does not stop two live records with one EQUIPID. Fields join at
// full width, blanks included: EQUIPUNAM is 60 bytes, the user in the first 30. A seek for one
// exact user must pad the name to 30, or "Al" would also match "Alan".
const TAG4INFO kCBEQUPTags[] = {
    {"EQUIPNR", "EQUIPID", LIVE, 0, 0},          {"EQUIPUNAM", "USER+EQUIPID", LIVE, 0, 0},
    {"EQUIPTYPE", "TYPE+EQUIPID", LIVE, 0, 0},   {"EQUIPSERN", "SERNR+EQUIPID", LIVE, 0, 0},
    {"EQUIPSTAT", "STATUS+EQUIPID", LIVE, 0, 0}, {nullptr, nullptr, nullptr, 0, 0},
};

const FIELD4INFO kCBCMPNTFields[] = {
    {"EQUIPID", 'C', 30, 0},   {"CTYPE", 'C', 30, 0},  {"CID", 'C', 10, 0},
    {"CMPNTDESC", 'C', 30, 0}, {"CSERNO", 'C', 20, 0}, {nullptr, 0, 0, 0},
};

// EQUIPNR here is a 40-byte key, EQUIPID then CID, while the tag of the same name in CBEQUP holds
// EQUIPID alone. A seek on the padded 30-byte id lands on the equipment's first component, and the
// others follow in CID order.
const TAG4INFO kCBCMPNTTags[] = {
    {"EQUIPNR", "EQUIPID+CID", LIVE, 0, 0}, {"TYPE", "CTYPE+EQUIPID", LIVE, 0, 0},
    {"ID", "CID+EQUIPID", LIVE, 0, 0},      {"SERNO", "CSERNO+EQUIPID", LIVE, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// BILLG_RATE (numeric, 9) and BILLGRATE (text, 11) are two separate fields, one underscore apart.
// The numeric fields have no decimals, and a minus sign takes one of the nine places, so they
// range from -99999999 to 999999999.
const FIELD4INFO kCBLOCFields[] = {
    {"LOCATIONID", 'C', 30, 0},
    {"LOCKEY", 'C', 30, 0},
    {"COMPANY", 'C', 50, 0},
    {"ADDRESS_1", 'C', 40, 0},
    {"ADDRESS_2", 'C', 40, 0},
    {"CITY", 'C', 20, 0},
    {"STATE", 'C', 5, 0},
    {"ZIP", 'C', 10, 0},
    {"COUNTRY", 'C', 30, 0},
    {"CONTACT", 'C', 30, 0},
    {"PHONE", 'C', 20, 0},
    {"PHONE_EXT", 'C', 5, 0},
    {"LOCSUPRT", 'C', 1, 0},
    {"HELPTECH", 'C', 4, 0},
    {"RMNRUSED", 'C', 1, 0},
    {"PRIORITY", 'C', 1, 0},
    {"STATUS", 'C', 1, 0},
    PRODUCT_BLOCK,
    {"COMMENT", 'C', 50, 0},
    UDF_BLOCK,
    {"MAP", 'C', 200, 0},
    {"MAPX", 'C', 4, 0},
    {"MAPY", 'C', 4, 0},
    {"WEBPW", 'C', 14, 0},
    {"BILLTYPE", 'C', 1, 0},
    {"TAX_RATE", 'N', 9, 0},
    {"TBEG_BAL", 'N', 9, 0},
    {"TCUR_BAL", 'N', 9, 0},
    {"DBEG_BAL", 'N', 9, 0},
    {"DCUR_BAL", 'N', 9, 0},
    {"TIMEUSED", 'N', 9, 0},
    {"CHARGED_BY", 'C', 2, 0},
    {"BILLG_RATE", 'N', 9, 0},
    {"MIN_TIME", 'N', 9, 0},
    {"FREE_INCDN", 'N', 9, 0},
    {"START_DT", 'D', 8, 0},
    {"END_DT", 'D', 8, 0},
    {"BILLGRATE", 'C', 11, 0},
    ATTACH_BLOCK,
    {nullptr, 0, 0, 0},
};

// LOCCODE keeps one key for each live id; a duplicate record is stored without one. LOCKEY names
// both a field and a tag, and the tag adds LOCATIONID so that records with equal LOCKEY values
// come in id order.
const TAG4INFO kCBLOCTags[] = {
    {"LOCCODE", "LOCATIONID", LIVE, r4uniqueContinue, 0},
    {"LOCNAME", "COMPANY", LIVE, 0, 0},
    {"LOCKEY", "LOCKEY+LOCATIONID", LIVE, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// HELPDESKID is 4 wide, as are ASSIGN_TO and TAKEN_BY in CBTICK, TECHID in CBEQHIST and TECH_ID in
// CBTRANS, so they have to change width together. The user-defined block sits mid-list: a field
// added to it moves every later field here, which matters to code that goes by field number.
const FIELD4INFO kCBTECHFields[] = {
    {"HELPDESKID", 'C', 4, 0},  {"NAME", 'C', 30, 0},
    {"LOCATION", 'C', 30, 0},   {"PHONE", 'C', 20, 0},
    {"PHONE_EXT", 'C', 5, 0},   {"STATUS", 'C', 1, 0},
    {"COMMENT", 'C', 50, 0},    {"PW", 'C', 20, 0},
    {"PAGERNR", 'C', 20, 0},    {"PAGER_WAIT", 'C', 2, 0},
    {"E-MAILADDR", 'C', 40, 0}, UDF_BLOCK,
    {"DEPARTMENT", 'C', 10, 0}, {"PAGERTYPE", 'C', 1, 0},
    {"PAGERPIN", 'C', 20, 0},   {"WEBPW", 'C', 14, 0},
    {"SKILL1", 'C', 50, 0},     {"SKILL2", 'C', 50, 0},
    {"SKILL3", 'C', 50, 0},     {"SKILL4", 'C', 50, 0},
    {"SKILL5", 'C', 50, 0},     ATTACH_BLOCK,
    {nullptr, 0, 0, 0},
};

const TAG4INFO kCBTECHTags[] = {
    {"TECHID", "HELPDESKID", LIVE, r4uniqueContinue, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// USER-ID and E-MAILADDR contain a hyphen, which an index expression would read as an operator;
// they can be fetched by name, but no tag is built on them.
const FIELD4INFO kCBUSERFields[] = {
    {"NAME", 'C', 30, 0},
    {"USERKEY", 'C', 30, 0},
    {"USERNUMBER", 'C', 6, 0},
    {"TITLE", 'C', 50, 0},
    {"LOCATION", 'C', 30, 0},
    {"ROOMNUMBER", 'C', 10, 0},
    {"PHONE", 'C', 20, 0},
    {"PHONE_EXT", 'C', 5, 0},
    {"STATUS", 'C', 1, 0},
    {"PRIORITY", 'C', 1, 0},
    PRODUCT_BLOCK,
    {"COMMENT", 'C', 50, 0},
    {"USER-ID", 'C', 10, 0},
    {"E-MAILADDR", 'C', 40, 0},
    {"FAX_PHONE", 'C', 20, 0},
    UDF_BLOCK,
    {"MAP", 'C', 200, 0},
    {"MAPX", 'C', 4, 0},
    {"MAPY", 'C', 4, 0},
    {"COMPANY", 'C', 50, 0},
    {"ADDRESS_1", 'C', 40, 0},
    {"ADDRESS_2", 'C', 40, 0},
    {"CITY", 'C', 20, 0},
    {"STATE", 'C', 5, 0},
    {"ZIP", 'C', 10, 0},
    {"COUNTRY", 'C', 30, 0},
    {"WEBPW", 'C', 14, 0},
    {"IPADDR", 'C', 25, 0},
    {"CONNECTION", 'C', 10, 0},
    {"WALLOUTLET", 'C', 10, 0},
    {"HUB", 'C', 30, 0},
    {"PHOTO", 'C', 200, 0},
    ATTACH_BLOCK,
    {nullptr, 0, 0, 0},
};

// Unlike VENDNAME and LOCCODE, UserName is not unique: users who share a name all have their key,
// so a seek finds the first of them and the caller has to step on to see the others.
const TAG4INFO kCBUSERTags[] = {
    {"UserName", "NAME", LIVE, 0, 0},        {"UserPhone", "PHONE+NAME", LIVE, 0, 0},
    {"UserKey", "USERKEY+NAME", LIVE, 0, 0}, {"UserLoc", "LOCATION+NAME", LIVE, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// PROBLEM and RESOLUTION are memo fields: the record holds a 10-byte reference and the text lies
// in the table's memo file, which must travel with it. UDFI1 stands outside the shared
// user-defined block because only tickets have it; its four places hold at most 9999.
const FIELD4INFO kCBTICKFields[] = {
    {"TICKETNR", 'C', 6, 0},    {"TICKETSUB", 'C', 2, 0},
    {"TAKEN_BY", 'C', 4, 0},    {"DATE_IN", 'D', 8, 0},
    {"TIME_IN", 'C', 4, 0},     {"ASSIGN_TO", 'C', 4, 0},
    {"ASSIGN_TO2", 'C', 4, 0},  {"RESOLVEDBY", 'C', 4, 0},
    {"DATE_OUT", 'D', 8, 0},    {"TIME_OUT", 'C', 4, 0},
    {"PRIORITY", 'C', 1, 0},    {"STATUS", 'C', 1, 0},
    {"REVIEWDATE", 'D', 8, 0},  {"REVIEWTIME", 'C', 4, 0},
    {"USERNUMBER", 'C', 6, 0},  {"USER_NAME", 'C', 30, 0},
    {"LOCATION", 'C', 30, 0},   {"COMP_NAME", 'C', 50, 0},
    {"CATEGORY", 'C', 50, 0},   {"PRODUCT", 'C', 50, 0},
    {"SYMPTOM", 'C', 50, 0},    {"RES_CODE", 'C', 50, 0},
    {"PROBLEM", 'M', 10, 0},    {"RESOLUTION", 'M', 10, 0},
    {"TIME_SPENT", 'N', 12, 0}, UDF_BLOCK,
    {"UDFI1", 'N', 4, 0},       {"EQUIPNR", 'C', 30, 0},
    {"EQUIPTYPE", 'C', 30, 0},  {"CMPNTDESC", 'C', 30, 0},
    {"CMPNTTYPE", 'C', 30, 0},  {"CMPNTID", 'C', 10, 0},
    {"CMPNTSERNO", 'C', 20, 0}, {"DEPARTMENT", 'C', 10, 0},
    {"ESCFROM", 'C', 4, 0},     {"ESCDATE", 'D', 8, 0},
    {"ESCTIME", 'C', 4, 0},     ATTACH_BLOCK,
    {"XFERFROM", 'C', 4, 0},    {"REFERTO", 'C', 6, 0},
    {"CKDOUTBY", 'C', 4, 0},    {"CKDOUTDT", 'D', 8, 0},
    {"CHDOUTTM", 'C', 4, 0},    {"RECURFREQ", 'C', 4, 0},
    {"FLAGS", 'C', 20, 0},      {"PROJID", 'C', 6, 0},
    {"PROJSUB", 'C', 4, 0},     {"PROJDESC", 'C', 60, 0},
    {"RECTYPE", 'C', 1, 0},     {"EDITBY", 'C', 4, 0},
    {"RSPNDTECH", 'C', 4, 0},   {"RSPNDDATE", 'D', 8, 0},
    {"RSPNDTIME", 'C', 4, 0},   {nullptr, 0, 0, 0},
};

// TNr uses r4unique, so a second live record with the same TICKETNR is refused, whatever its
// TICKETSUB. The number is text: "10" sorts before "9" unless both are padded alike. DTOS turns
// dates into year-month-day text, so TEscal for priority 2, 5 March 2001, 0930 and ticket 000123
// is "2200103050930000123". TOpen and TEscal drop a ticket when its STATUS becomes 'C'. The four
// blanks in TEDITBY's filter match the width of EDITBY, which keeps blank entries out.
const TAG4INFO kCBTICKTags[] = {
    {"TNr", "TICKETNR", LIVE, r4unique, 0},
    {"TUser", "USER_NAME+TICKETNR", LIVE, 0, 0},
    {"TTech", "ASSIGN_TO+TICKETNR", LIVE, 0, 0},
    {"TDept", "DEPARTMENT+TICKETNR", LIVE, 0, 0},
    {"TCat", "CATEGORY+TICKETNR", LIVE, 0, 0},
    {"TPrio", "PRIORITY+TICKETNR", LIVE, 0, 0},
    {"TStat", "STATUS+TICKETNR", LIVE, 0, 0},
    {"TrevDate", "DTOS(REVIEWDATE)+TICKETNR", LIVE, 0, 0},
    {"TLoc", "LOCATION+TICKETNR", LIVE, 0, 0},
    {"TCoName", "COMP_NAME+TICKETNR", LIVE, 0, 0},
    {"TProd", "PRODUCT+TICKETNR", LIVE, 0, 0},
    {"TUDFS1", "UDFS1+TICKETNR", LIVE, 0, 0},
    {"TUDFS2", "UDFS2+TICKETNR", LIVE, 0, 0},
    {"TUDFS3", "UDFS3+TICKETNR", LIVE, 0, 0},
    {"TUDFS4", "UDFS4+TICKETNR", LIVE, 0, 0},
    {"TUDFS5", "UDFS5+TICKETNR", LIVE, 0, 0},
    {"TUDFS6", "UDFS6+TICKETNR", LIVE, 0, 0},
    {"TUDFS7", "UDFS7+TICKETNR", LIVE, 0, 0},
    {"TUDFD1", "DTOS(UDFD1)+TICKETNR", LIVE, 0, 0},
    {"TUDFD2", "DTOS(UDFD2)+TICKETNR", LIVE, 0, 0},
    {"TUDFD3", "DTOS(UDFD3)+TICKETNR", LIVE, 0, 0},
    {"TEqNr", "EQUIPNR+TICKETNR", LIVE, 0, 0},
    {"TEqType", "EQUIPTYPE+TICKETNR", LIVE, 0, 0},
    {"TCmpDesc", "CMPNTDESC+TICKETNR", LIVE, 0, 0},
    {"TCmpType", "CMPNTTYPE+TICKETNR", LIVE, 0, 0},
    {"TCmpID", "CMPNTID+TICKETNR", LIVE, 0, 0},
    {"TOpen", "TICKETNR+STATUS", "(STATUS<>'C') .AND. (.NOT. DELETED())", 0, 0},
    {"TEscal", "PRIORITY+DTOS(ESCDATE)+ESCTIME+TICKETNR", "(STATUS<>'C') .AND. (.NOT. DELETED())",
     0, 0},
    {"TPROJ", "PROJID+PROJSUB+RECTYPE+TICKETNR", LIVE, 0, 0},
    {"TEDITBY", "EDITBY", "(EDITBY<>'    ') .AND. (.NOT. DELETED())", 0, r4descending},
    {nullptr, nullptr, nullptr, 0, 0},
};

// CATEGORY, PRODUCT, SYMPTOM and RES_CODE have the names and widths they have in CBTICK, so values
// pass between the two tables uncut.
const FIELD4INFO kCBKBFields[] = {
    {"CATEGORY", 'C', 50, 0}, {"PRODUCT", 'C', 50, 0}, {"SYMPTOM", 'C', 50, 0},
    {"RES_CODE", 'C', 50, 0}, {"VARIANT", 'C', 10, 0}, {"PROBTEXT", 'M', 10, 0},
    {"RESTEXT", 'M', 10, 0},  {"SEE1", 'C', 200, 0},   {"SEE2", 'C', 200, 0},
    {"SEE3", 'C', 200, 0},    {nullptr, 0, 0, 0},
};

const TAG4INFO kCBKBTags[] = {
    {"KBCAT", "CATEGORY", LIVE, 0, 0},
    {"KBQART", "VARIANT", LIVE, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// The component fields CMPNTDESC, CTYPE, CID and CSERNO match CBCMPNT in name and width. AMOUNT is
// text, so adding up a history means converting each entry.
const FIELD4INFO kCBEQHISTFields[] = {
    {"EQUIPID", 'C', 30, 0}, {"TRANDATE", 'D', 8, 0},   {"TRANTIME", 'C', 4, 0},
    {"TECHID", 'C', 4, 0},   {"EVENTTYPE", 'C', 30, 0}, {"TRANDESC", 'C', 200, 0},
    {"VENDOR", 'C', 30, 0},  {"AMOUNT", 'C', 30, 0},    {"EVALUATION", 'C', 30, 0},
    {"TICKETNR", 'C', 6, 0}, {"CMPNTDESC", 'C', 30, 0}, {"CTYPE", 'C', 30, 0},
    {"CID", 'C', 10, 0},     {"CSERNO", 'C', 20, 0},    {nullptr, 0, 0, 0},
};

// EQTRAN puts one equipment's events in time order, oldest first: after the 30-byte id, "20010305"
// sorts before "20011120", and TRANTIME decides within a day.
const TAG4INFO kCBEQHISTTags[] = {
    {"EQUIPNR", "EQUIPID", LIVE, 0, 0},
    {"EQTRAN", "EQUIPID+DTOS(TRANDATE)+TRANTIME", LIVE, 0, 0},
    {"VENDOR", "VENDOR+DTOS(TRANDATE)+TRANTIME", LIVE, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

const FIELD4INFO kCBTRANSFields[] = {
    {"TRANS_ID", 'C', 9, 0},    {"LOC_ID", 'C', 30, 0},     {"CURDATE", 'D', 8, 0},
    {"CURTIME", 'C', 6, 0},     {"TECH_ID", 'C', 4, 0},     {"TICK_NR", 'C', 6, 0},
    {"TRANS_TYPE", 'C', 20, 0}, {"TRANS_AMOU", 'C', 10, 0}, {"TRANS_REAS", 'C', 50, 0},
    {nullptr, 0, 0, 0},
};

// TRANSSORT ends in TRANS_ID, so two bookings of one location in the same second both keep their
// key. A repeated TRANS_ID gets no second key in TRANSID, yet still appears in TRANSSORT when its
// location, date or time differs.
const TAG4INFO kCBTRANSTags[] = {
    {"TRANSID", "TRANS_ID", LIVE, r4uniqueContinue, 0},
    {"TRANSSORT", "LOC_ID+DTOS(CURDATE)+CURTIME+TRANS_ID", LIVE, r4uniqueContinue, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

#undef UDF_BLOCK
#undef ATTACH_BLOCK
#undef LIVE

// Memo files of the record tables use dBASE's usual block, which every reader handles.
constexpr int kMemoBlockSize = 512;

// Returns 1 only when the table was created, no engine error is pending and the close succeeded;
// otherwise it shows `failure` and returns 0. The table is closed again in either case, so the
// caller has to open it before use.
int CreateTable(const char* path, const FIELD4INFO* fields, const TAG4INFO* tags,
                const char* failure)
{
    // A null path becomes an empty string here, since building a std::string from null is
    // undefined.
    std::string upper = path ? path : "";
    const size_t nameAt = upper.find_last_of("/\\");
    // Only the file name is put in capitals; the folders keep their case, which counts on a
    // case-sensitive file system. "/data/Desk/cbvend" becomes "/data/Desk/CBVEND".
    for (size_t i = nameAt == std::string::npos ? 0 : nameAt + 1; i < upper.size(); ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));

    CODE4& c4 = g_Code4();
    // An error left by earlier work would make the engine refuse the creation, and the test of the
    // error code below would take it for a new one.
    error4set(&c4, 0);
    // The block size belongs to the shared context, not to one table, so the old value is kept and
    // put back right after the creation, before its outcome is looked at.
    const int memoBlock = c4.memSizeMemo;
    c4.memSizeMemo = kMemoBlockSize;
    DATA4* table = d4create(&c4, upper.c_str(), fields, tags);
    c4.memSizeMemo = memoBlock;
    // A failed creation is reported and returned, never the end of the program: the caller
    // decides what follows.
    bool made = table && error4code(&c4) >= 0;
    // Closing writes out what the engine still holds, so a failure here also counts as a table not
    // made.
    if (table && d4close(table) != 0)
        made = false;
    if (made)
        return 1;
    // Cleared so that the failed creation does not block the next engine call on the shared
    // context.
    error4set(&c4, 0);
    DataMessageBox(failure, qv::data::kBoxError, "Error");
    return 0;
}

} // namespace

int CreateCBVEND(const char* path)
{
    return CreateTable(path, kCBVENDFields, kCBVENDTags, "Error creating new vendor file");
}

int CreateCBEQUP(const char* path)
{
    return CreateTable(path, kCBEQUPFields, kCBEQUPTags, "Error creating new equipment file");
}

int CreateCBCMPNT(const char* path)
{
    return CreateTable(path, kCBCMPNTFields, kCBCMPNTTags,
                       "Error creating new equipment component file");
}

int CreateCBLOC(const char* path)
{
    return CreateTable(path, kCBLOCFields, kCBLOCTags, "Error creating new location file");
}

int CreateCBTECH(const char* path)
{
    return CreateTable(path, kCBTECHFields, kCBTECHTags, "Error creating new techinican file");
}

int CreateCBUSER(const char* path)
{
    return CreateTable(path, kCBUSERFields, kCBUSERTags, "Error creating new user file");
}

// The memo fields make the engine create a memo file beside the table, with the block size set in
// CreateTable; CBKB is the other table with one.
int CreateCBTICK(const char* path)
{
    return CreateTable(path, kCBTICKFields, kCBTICKTags, "Error creating new ticket file");
}

int CreateCBKB(const char* path)
{
    return CreateTable(path, kCBKBFields, kCBKBTags, "Error creating new knowledge base file");
}

int CreateCBEQHIST(const char* path)
{
    return CreateTable(path, kCBEQHISTFields, kCBEQHISTTags,
                       "Error creating new equipment history file");
}

int CreateCBTRANS(const char* path)
{
    return CreateTable(path, kCBTRANSFields, kCBTRANSTags,
                       "Error creating new billing transaction file");
}
