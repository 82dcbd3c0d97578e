/*
 * Holds the constant catalogue that ties each field id to its caption, its place in a table and
 * its place in a list row, and finds entries in it by id or by view column. Both lookups walk the
 * rows from the top to the end marker and give an index into the table, or -1. The rows are not
 * sorted by id, and the field list of the captions code shows them in this order, so moving a row
 * changes that list. A new row goes before the end marker, and the array size must grow with it or
 * the table no longer compiles.
 */
#include "FieldCatalog.h"

#include "CBLoc.h"
#include "CBUser.h"
#include "TicketList.h"

#include <cstddef>

namespace {

// The row types hold their texts in fixed arrays; their other members (the whole memo texts)
// come after and are never pointed at.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#define TICKET_ROW(member) static_cast<int32_t>(offsetof(TicketRowData, member))
// An offset says nothing about the row type it belongs to; the table letter of the entry does. 'T'
// entries use TicketRowData, 'U' entries UserListEntry and 'L' entries LocationListEntry, so macro
// and letter must agree or a reader would apply the offset to the wrong structure. The cast to a
// signed type lets -1 mark an entry without a row member, which 0 could not do, since it is the
// valid offset of a first member. Array elements get their own offsets: UDFS1 points at szUDFS[0]
// and UDFD3 at szUDFD[2].
#define USER_ROW(member) static_cast<int32_t>(offsetof(UserListEntry, member))
// Entries of the other tables ('H', 'E', 'V', 'C') have no row type here: their row member is -1
// and their view column 0, so they can be found by id but not by column. One table field may also
// have several entries, of which only one carries a row member: 1014 and 1015 both name ticket
// field 4, but only 1014 has an offset and a view column, and of the two PROBLEM entries the short
// form 1021 points into the row while the memo form 1028 does not.
#define LOCATION_ROW(member) static_cast<int32_t>(offsetof(LocationListEntry, member))

} // namespace

// clang-format off
// id, value kind, groups, view column, row member, caption id, UDF number, default name, type,
// width, table field position, table; the table field's name after each entry.
const FieldCatalogEntry g_FieldCatalog[kFieldCatalogSize] = {
    {1001, 8, 16, 2, TICKET_ROW(szTicketNr), 2465, 0, "Ticket Number", 'A', 6, 1, 'T'}, // TICKETNR
    {1013, 1, 2, 12, TICKET_ROW(szTakenBy), 2475, 0, "Taken By", 'A', 4, 3, 'T'}, // TAKEN_BY
    {1014, 3, 2, 13, TICKET_ROW(szDateIn), 2476, 0, "Date In", 'D', 10, 4, 'T'}, // DATE_IN
    {1015, 0, 0, 0, -1, 0, 0, "Date In Edit", 'E', 10, 4, 'T'}, // DATE_IN
    {1024, 4, 2, 20, TICKET_ROW(szTimeIn), 2483, 0, "Time In", 'T', 5, 5, 'T'}, // TIME_IN
    {1002, 1, 4, 3, TICKET_ROW(szAssignTo), 2466, 0, "Assign To", 'A', 4, 6, 'T'}, // ASSIGN_TO
    {1016, 1, 2, 14, TICKET_ROW(szResolvedBy), 2477, 0, "Resolved By", 'A', 4, 8, 'T'}, // RESOLVEDBY
    {1017, 3, 2, 15, TICKET_ROW(szDateOut), 2478, 0, "Date Out", 'D', 10, 9, 'T'}, // DATE_OUT
    {1018, 0, 0, 0, -1, 0, 0, "Date Out Edit", 'E', 10, 9, 'T'}, // DATE_OUT
    {1025, 4, 2, 21, TICKET_ROW(szTimeOut), 2484, 0, "Time Out", 'T', 5, 10, 'T'}, // TIME_OUT
    {1003, 5, 16, 4, TICKET_ROW(szPriority), 2467, 0, "Priority", 'A', 1, 11, 'T'}, // PRIORITY
    {1004, 0, 0, 0, -1, 0, 0, "Priority Description", 'd', 20, 11, 'T'}, // PRIORITY
    {1005, 6, 16, 5, TICKET_ROW(szStatus), 2468, 0, "Status", 'A', 1, 12, 'T'}, // STATUS
    {1006, 0, 0, 0, -1, 0, 0, "Status Description", 'd', 20, 12, 'T'}, // STATUS
    {1019, 3, 32, 16, TICKET_ROW(szReviewDate), 2479, 0, "Review Date", 'D', 10, 13, 'T'}, // REVIEWDATE
    {1020, 0, 0, 0, -1, 0, 0, "Review Date Edit", 'E', 10, 13, 'T'}, // REVIEWDATE
    {1007, 9, 64, 6, TICKET_ROW(szUserName), 2469, 0, "User Name", 'A', 30, 16, 'T'}, // USER_NAME
    {1008, 7, 128, 7, TICKET_ROW(szLocation), 2470, 0, "Location", 'A', 20, 17, 'T'}, // LOCATION
    {1023, 7, 128, 19, TICKET_ROW(szCompName), 2482, 0, "Company Name", 'A', 40, 18, 'T'}, // COMP_NAME
    {1009, 2, 256, 8, TICKET_ROW(szProduct), 2471, 0, "Product", 'A', 50, 20, 'T'}, // PRODUCT
    {1010, 2, 256, 9, TICKET_ROW(szCategory), 2472, 0, "Category", 'A', 50, 19, 'T'}, // CATEGORY
    {1011, 2, 256, 10, TICKET_ROW(szSymptom), 2473, 0, "Symptom", 'A', 50, 21, 'T'}, // SYMPTOM
    {1012, 2, 256, 11, TICKET_ROW(szResCode), 2474, 0, "Resolution Code", 'A', 50, 22, 'T'}, // RES_CODE
    {1021, 0, 25088, 17, TICKET_ROW(szProblemShort), 2480, 0, "Problem Desc Short", 'A', 240, 23, 'T'}, // PROBLEM
    {1028, 0, 0, 0, -1, 0, 0, "Problem Desc", 'M', 8192, 23, 'T'}, // PROBLEM
    {1022, 0, 25088, 18, TICKET_ROW(szResolutionShort), 2481, 0, "Resolution Desc Short", 'A', 240, 24, 'T'}, // RESOLUTION
    {1029, 0, 0, 0, -1, 0, 0, "Resolution Desc", 'M', 8192, 24, 'T'}, // RESOLUTION
    {1027, 0, 4096, 23, TICKET_ROW(nTimeSpent), 2486, 0, "Time Spent", 's', 10, 25, 'T'}, // TIME_SPENT
    {1030, 0, 1024, 26, TICKET_ROW(szUDFS[0]), 0, 1, "UDFS1", 'A', 20, 26, 'T'}, // UDFS1
    {1031, 0, 1024, 27, TICKET_ROW(szUDFS[1]), 0, 2, "UDFS2", 'A', 20, 27, 'T'}, // UDFS2
    {1032, 0, 1024, 28, TICKET_ROW(szUDFS[2]), 0, 3, "UDFS3", 'A', 20, 28, 'T'}, // UDFS3
    {1033, 0, 1024, 29, TICKET_ROW(szUDFS[3]), 0, 4, "UDFS4", 'A', 20, 29, 'T'}, // UDFS4
    {1035, 0, 1024, 83, TICKET_ROW(szUDFS[4]), 0, 5, "UDFS5", 'A', 20, 30, 'T'}, // UDFS5
    {1036, 0, 1024, 84, TICKET_ROW(szUDFS[5]), 0, 6, "UDFS6", 'A', 20, 31, 'T'}, // UDFS6
    {1037, 0, 1024, 85, TICKET_ROW(szUDFS[6]), 0, 7, "UDFS7", 'A', 20, 32, 'T'}, // UDFS7
    {1038, 3, 1024, 30, TICKET_ROW(szUDFD[0]), 0, 8, "UDFD1", 'D', 10, 33, 'T'}, // UDFD1
    {1039, 0, 0, 0, -1, 0, 9, "UDFD1 Edit", 'E', 10, 33, 'T'}, // UDFD1
    {1040, 3, 1024, 31, TICKET_ROW(szUDFD[1]), 0, 10, "UDFD2", 'D', 10, 34, 'T'}, // UDFD2
    {1041, 0, 0, 0, -1, 0, 11, "UDFD2 Edit", 'E', 10, 34, 'T'}, // UDFD2
    {1042, 3, 1024, 80, TICKET_ROW(szUDFD[2]), 0, 12, "UDFD3", 'D', 10, 35, 'T'}, // UDFD3
    {1043, 0, 0, 0, -1, 0, 13, "UDFD3 Edit", 'E', 10, 35, 'T'}, // UDFD3
    {1044, 0, 1024, 94, TICKET_ROW(szUDFL[0]), 0, 14, "UDFL1", 'A', 20, 36, 'T'}, // UDFL1
    {1045, 0, 1024, 95, TICKET_ROW(szUDFL[1]), 0, 15, "UDFL2", 'A', 20, 37, 'T'}, // UDFL2
    {1046, 0, 1024, 96, TICKET_ROW(szUDFC[0]), 0, 16, "UDFC1", 'C', 1, 38, 'T'}, // UDFC1
    {1047, 0, 1024, 97, TICKET_ROW(szUDFC[1]), 0, 17, "UDFC2", 'C', 1, 39, 'T'}, // UDFC2
    {1048, 0, 2048, 32, TICKET_ROW(szEquipNr), 2487, 0, "EquipNr", 'A', 10, 41, 'T'}, // EQUIPNR
    {1049, 0, 2048, 33, TICKET_ROW(szEquipType), 2488, 0, "EquipType", 'A', 30, 42, 'T'}, // EQUIPTYPE
    {1050, 0, 2048, 34, TICKET_ROW(szCmpntDesc), 2489, 0, "Componentdesc", 'A', 20, 43, 'T'}, // CMPNTDESC
    {1051, 0, 2048, 35, TICKET_ROW(szCmpntType), 2490, 0, "Componenttype", 'A', 20, 44, 'T'}, // CMPNTTYPE
    {1052, 0, 2048, 36, TICKET_ROW(szCmpntID), 2491, 0, "ComponentID", 'A', 10, 45, 'T'}, // CMPNTID
    {1053, 0, 2048, 79, TICKET_ROW(szCmpntSerNo), 2045, 0, "CompnentSerno", 'A', 20, 46, 'T'}, // CMPNTSERNO
    {1055, 0, 4, 38, TICKET_ROW(szDepartment), 2493, 0, "Department", 'A', 10, 47, 'T'}, // DEPARTMENT
    {1026, 8, 4096, 22, -1, 2485, 0, "Time Elapsed", 't', 20, 0, 'T'}, // -
    {1201, 0, 268435456, 0, -1, 0, 0, "Name", 'A', 30, 1, 'U'}, // NAME
    {1202, 0, 268435456, 92, USER_ROW(szKey), 2189, 0, "UserKey", 'A', 30, 2, 'U'}, // USERKEY
    {1203, 0, 0, 0, -1, 0, 0, "User Number", 'A', 6, 3, 'U'}, // USERNUMBER
    {1204, 0, 268435456, 40, USER_ROW(szTitle), 2497, 0, "Title", 'A', 30, 4, 'U'}, // TITLE
    {1205, 0, 0, 0, -1, 0, 0, "Location", 'A', 20, 5, 'U'}, // LOCATION
    {1206, 0, 0, 0, -1, 0, 0, "Room Number", 'A', 10, 6, 'U'}, // ROOMNUMBER
    {1207, 0, 268435456, 43, USER_ROW(szPhone), 2502, 0, "Phone", 'A', 20, 7, 'U'}, // PHONE
    {1208, 0, 268435456, 44, USER_ROW(szExt), 2503, 0, "Phone Ext", 'A', 5, 8, 'U'}, // PHONE_EXT
    {1211, 6, 268435456, 45, USER_ROW(szStatus), 2504, 0, "Status", 'A', 1, 9, 'U'}, // STATUS
    {1212, 0, 0, 0, -1, 0, 0, "Status Desc", 'd', 20, 9, 'U'}, // STATUS
    {1209, 5, 268435456, 46, USER_ROW(szPriority), 2505, 0, "Priority", 'A', 1, 10, 'U'}, // PRIORITY
    {1210, 0, 0, 0, -1, 0, 0, "Priority Desc", 'd', 20, 10, 'U'}, // PRIORITY
    {1234, 0, 0, 0, -1, 0, 0, "Product 1", 'A', 20, 11, 'U'}, // PRODUCT_1
    {1235, 0, 0, 0, -1, 0, 0, "Serial Number 1", 'A', 20, 12, 'U'}, // SERNR_1
    {1236, 0, 0, 0, -1, 0, 0, "Product 2", 'A', 20, 13, 'U'}, // PRODUCT_2
    {1237, 0, 0, 0, -1, 0, 0, "Serial Number 2", 'A', 20, 14, 'U'}, // SERNR_2
    {1238, 0, 0, 0, -1, 0, 0, "Product 3", 'A', 20, 15, 'U'}, // PRODUCT_3
    {1239, 0, 0, 0, -1, 0, 0, "Serial Number 3", 'A', 20, 16, 'U'}, // SERNR_3
    {1240, 0, 0, 0, -1, 0, 0, "Product 4", 'A', 20, 17, 'U'}, // PRODUCT_4
    {1241, 0, 0, 0, -1, 0, 0, "Serial Number 4", 'A', 20, 18, 'U'}, // SERNR_4
    {1242, 0, 0, 0, -1, 0, 0, "Product 5", 'A', 20, 19, 'U'}, // PRODUCT_5
    {1243, 0, 0, 0, -1, 0, 0, "Serial Number 5", 'A', 20, 20, 'U'}, // SERNR_5
    {1244, 0, 0, 0, -1, 0, 0, "Product 6", 'A', 20, 21, 'U'}, // PRODUCT_6
    {1245, 0, 0, 0, -1, 0, 0, "Serial Number 6", 'A', 20, 22, 'U'}, // SERNR_6
    {1213, 0, 0, 0, -1, 0, 0, "Comment", 'A', 50, 23, 'U'}, // COMMENT
    {1214, 0, 268435456, 47, USER_ROW(szUserID), 2506, 0, "User ID", 'A', 10, 24, 'U'}, // USER-ID
    {1215, 0, 268435456, 48, USER_ROW(szEMail), 2507, 0, "EMail Addr", 'A', 40, 25, 'U'}, // E-MAILADDR
    {1216, 0, 0, 0, -1, 0, 0, "Fax Phone Nr", 'A', 20, 26, 'U'}, // FAX_PHONE
    {1217, 0, 268435456, 50, USER_ROW(szUDFS[0]), 0, 1, "UDFS1", 'A', 20, 27, 'U'}, // UDFS1
    {1218, 0, 268435456, 51, USER_ROW(szUDFS[1]), 0, 2, "UDFS2", 'A', 20, 28, 'U'}, // UDFS2
    {1219, 0, 268435456, 52, USER_ROW(szUDFS[2]), 0, 3, "UDFS3", 'A', 20, 29, 'U'}, // UDFS3
    {1220, 0, 268435456, 53, USER_ROW(szUDFS[3]), 0, 4, "UDFS4", 'A', 20, 30, 'U'}, // UDFS4
    {1221, 0, 268435456, 86, USER_ROW(szUDFS[4]), 0, 5, "UDFS5", 'A', 20, 31, 'U'}, // UDFS5
    {1222, 0, 268435456, 87, USER_ROW(szUDFS[5]), 0, 6, "UDFS6", 'A', 20, 32, 'U'}, // UDFS6
    {1223, 0, 268435456, 88, USER_ROW(szUDFS[6]), 0, 7, "UDFS7", 'A', 20, 33, 'U'}, // UDFS7
    {1224, 3, 268435456, 54, USER_ROW(szUDFD[0]), 0, 8, "UDFD1", 'D', 10, 34, 'U'}, // UDFD1
    {1225, 0, 0, 0, -1, 0, 9, "UDFD1 Edit", 'E', 10, 34, 'U'}, // UDFD1
    {1226, 3, 268435456, 55, USER_ROW(szUDFD[1]), 0, 10, "UDFD2", 'D', 10, 35, 'U'}, // UDFD2
    {1227, 0, 0, 0, -1, 0, 11, "UDFD2 Edit", 'E', 10, 35, 'U'}, // UDFD2
    {1228, 3, 268435456, 81, USER_ROW(szUDFD[2]), 0, 12, "UDFD3", 'D', 10, 36, 'U'}, // UDFD3
    {1229, 0, 0, 0, -1, 0, 13, "UDFD3 Edit", 'E', 10, 36, 'U'}, // UDFD3
    {1230, 0, 268435456, 98, USER_ROW(szUDFL[0]), 0, 14, "UDFL1", 'A', 20, 37, 'U'}, // UDFL1
    {1231, 0, 268435456, 99, USER_ROW(szUDFL[1]), 0, 15, "UDFL2", 'A', 20, 38, 'U'}, // UDFL2
    {1232, 0, 268435456, 100, USER_ROW(szUDFC[0]), 0, 16, "UDFC1", 'C', 1, 39, 'U'}, // UDFC1
    {1233, 0, 268435456, 101, USER_ROW(szUDFC[1]), 0, 17, "UDFC2", 'C', 1, 40, 'U'}, // UDFC2
    {1246, 0, 268435456, 56, USER_ROW(szCompany), 2520, 0, "Company Name", 'A', 40, 44, 'U'}, // COMPANY
    {1247, 0, 0, 0, -1, 0, 0, "Address 1", 'A', 40, 45, 'U'}, // ADDRESS_1
    {1248, 0, 0, 0, -1, 0, 0, "Address 2", 'A', 40, 46, 'U'}, // ADDRESS_2
    {1249, 0, 268435456, 59, USER_ROW(szCity), 2523, 0, "City", 'A', 20, 47, 'U'}, // CITY
    {1250, 0, 268435456, 60, USER_ROW(szState), 2524, 0, "State", 'A', 5, 48, 'U'}, // STATE
    {1251, 0, 268435456, 61, USER_ROW(szZip), 2525, 0, "Postal Zone/Zip", 'A', 10, 49, 'U'}, // ZIP
    {1252, 0, 0, 0, -1, 0, 0, "Country", 'A', 30, 50, 'U'}, // COUNTRY
    {1253, 0, 0, 0, -1, 0, 0, "WebPW", 'A', 14, 51, 'U'}, // WEBPW
    {1254, 0, 0, 0, -1, 0, 0, "IPAddr", 'A', 25, 52, 'U'}, // IPADDR
    {1255, 0, 0, 0, -1, 0, 0, "Connection", 'A', 10, 53, 'U'}, // CONNECTION
    {1256, 0, 0, 0, -1, 0, 0, "WallOutlet", 'A', 10, 54, 'U'}, // WALLOUTLET
    {1257, 0, 0, 0, -1, 0, 0, "Hub", 'A', 30, 55, 'U'}, // HUB
    {1100, 0, 536870912, 0, -1, 0, 0, "Location ID", 'A', 20, 1, 'L'}, // LOCATIONID
    {1101, 0, 536870912, 93, LOCATION_ROW(szKey), 2125, 0, "Location Key", 'A', 30, 2, 'L'}, // LOCKEY
    {1102, 0, 536870912, 63, LOCATION_ROW(szCompany), 2482, 0, "Company", 'A', 40, 3, 'L'}, // COMPANY
    {1103, 0, 0, 0, -1, 0, 0, "Address 1", 'A', 40, 4, 'L'}, // ADDRESS_1
    {1104, 0, 0, 0, -1, 0, 0, "Address 2", 'A', 40, 5, 'L'}, // ADDRESS_2
    {1105, 0, 536870912, 66, LOCATION_ROW(szCity), 2528, 0, "City", 'A', 20, 6, 'L'}, // CITY
    {1106, 0, 536870912, 67, LOCATION_ROW(szState), 2529, 0, "State", 'A', 5, 7, 'L'}, // STATE
    {1107, 0, 536870912, 68, LOCATION_ROW(szZip), 2530, 0, "Zip", 'A', 10, 8, 'L'}, // ZIP
    {1108, 0, 0, 0, -1, 0, 0, "Country", 'A', 30, 9, 'L'}, // COUNTRY
    {1109, 0, 536870912, 69, LOCATION_ROW(szContact), 2531, 0, "Contact", 'A', 20, 10, 'L'}, // CONTACT
    {1110, 0, 536870912, 70, LOCATION_ROW(szPhone), 2532, 0, "Phone", 'A', 20, 11, 'L'}, // PHONE
    {1111, 0, 536870912, 71, LOCATION_ROW(szExt), 2533, 0, "Phone Ext", 'A', 5, 12, 'L'}, // PHONE_EXT
    {1112, 0, 0, 0, -1, 0, 0, "Local Support", 'A', 1, 13, 'L'}, // LOCSUPRT
    {1113, 0, 536870912, 72, LOCATION_ROW(szHelpTech), 2534, 0, "Help Desk Worker", 'A', 4, 14, 'L'}, // HELPTECH
    {1114, 0, 0, 0, -1, 0, 0, "Room Number Used", 'A', 1, 15, 'L'}, // RMNRUSED
    {1115, 5, 536870912, 108, LOCATION_ROW(szPriority), 0, 0, "Priority", 'A', 1, 16, 'L'}, // PRIORITY
    {1116, 0, 0, 0, -1, 0, 0, "Priority Desc", 'd', 20, 16, 'L'}, // PRIORITY
    {1117, 6, 536870912, 109, LOCATION_ROW(szStatus), 0, 0, "Status", 'A', 1, 17, 'L'}, // STATUS
    {1118, 0, 0, 0, -1, 0, 0, "Status Desc", 'd', 20, 17, 'L'}, // STATUS
    {1137, 0, 0, 0, -1, 0, 0, "Product 1", 'A', 20, 18, 'L'}, // PRODUCT_1
    {1138, 0, 0, 0, -1, 0, 0, "Serial Number 1", 'A', 20, 19, 'L'}, // SERNR_1
    {1139, 0, 0, 0, -1, 0, 0, "Product 2", 'A', 20, 20, 'L'}, // PRODUCT_2
    {1140, 0, 0, 0, -1, 0, 0, "Serial Number 2", 'A', 20, 21, 'L'}, // SERNR_2
    {1141, 0, 0, 0, -1, 0, 0, "Product 3", 'A', 20, 22, 'L'}, // PRODUCT_3
    {1142, 0, 0, 0, -1, 0, 0, "Serial Number 3", 'A', 20, 23, 'L'}, // SERNR_3
    {1143, 0, 0, 0, -1, 0, 0, "Product 4", 'A', 20, 24, 'L'}, // PRODUCT_4
    {1144, 0, 0, 0, -1, 0, 0, "Serial Number 4", 'A', 20, 25, 'L'}, // SERNR_4
    {1145, 0, 0, 0, -1, 0, 0, "Product 5", 'A', 20, 26, 'L'}, // PRODUCT_5
    {1146, 0, 0, 0, -1, 0, 0, "Serial Number 5", 'A', 20, 27, 'L'}, // SERNR_5
    {1147, 0, 0, 0, -1, 0, 0, "Product 6", 'A', 20, 28, 'L'}, // PRODUCT_6
    {1148, 0, 0, 0, -1, 0, 0, "Serial Number 6", 'A', 20, 29, 'L'}, // SERNR_6
    {1119, 0, 0, 0, -1, 0, 0, "Comment", 'A', 50, 30, 'L'}, // COMMENT
    {1120, 0, 536870912, 73, LOCATION_ROW(szUDFS[0]), 0, 1, "UDFS1", 'A', 20, 31, 'L'}, // UDFS1
    {1121, 0, 536870912, 74, LOCATION_ROW(szUDFS[1]), 0, 2, "UDFS2", 'A', 20, 32, 'L'}, // UDFS2
    {1122, 0, 536870912, 75, LOCATION_ROW(szUDFS[2]), 0, 3, "UDFS3", 'A', 20, 33, 'L'}, // UDFS3
    {1123, 0, 536870912, 76, LOCATION_ROW(szUDFS[3]), 0, 4, "UDFS4", 'A', 20, 34, 'L'}, // UDFS4
    {1124, 0, 536870912, 89, LOCATION_ROW(szUDFS[4]), 0, 5, "UDFS5", 'A', 20, 35, 'L'}, // UDFS5
    {1125, 0, 536870912, 90, LOCATION_ROW(szUDFS[5]), 0, 6, "UDFS6", 'A', 20, 36, 'L'}, // UDFS6
    {1126, 0, 536870912, 91, LOCATION_ROW(szUDFS[6]), 0, 7, "UDFS7", 'A', 20, 37, 'L'}, // UDFS7
    {1127, 3, 536870912, 77, LOCATION_ROW(szUDFD[0]), 0, 8, "UDFD1", 'D', 10, 38, 'L'}, // UDFD1
    {1128, 0, 0, 0, -1, 0, 9, "UDFD1 Edit", 'E', 10, 38, 'L'}, // UDFD1
    {1129, 3, 536870912, 78, LOCATION_ROW(szUDFD[1]), 0, 10, "UDFD2", 'D', 10, 39, 'L'}, // UDFD2
    {1130, 0, 0, 0, -1, 0, 11, "UDFD2 Edit", 'E', 10, 39, 'L'}, // UDFD2
    {1131, 3, 536870912, 82, LOCATION_ROW(szUDFD[2]), 0, 12, "UDFD3", 'D', 10, 40, 'L'}, // UDFD3
    {1132, 0, 0, 0, -1, 0, 13, "UDFD3 Edit", 'E', 10, 40, 'L'}, // UDFD3
    {1133, 0, 536870912, 110, LOCATION_ROW(szUDFL[0]), 0, 14, "UDFL1", 'A', 20, 41, 'L'}, // UDFL1
    {1134, 0, 536870912, 111, LOCATION_ROW(szUDFL[1]), 0, 15, "UDFL2", 'A', 20, 42, 'L'}, // UDFL2
    {1135, 0, 536870912, 112, LOCATION_ROW(szUDFC[0]), 0, 16, "UDFC1", 'C', 1, 43, 'L'}, // UDFC1
    {1136, 0, 536870912, 113, LOCATION_ROW(szUDFC[1]), 0, 17, "UDFC2", 'C', 1, 44, 'L'}, // UDFC2
    {1149, 0, 0, 0, -1, 0, 0, "Billing Type", 'A', 1, 49, 'L'}, // BILLTYPE
    {1150, 0, 0, 0, -1, 0, 0, "Billing Time Used", 'L', 10, 55, 'L'}, // TIMEUSED
    {1151, 0, 0, 0, -1, 0, 0, "Billing Charged By", 'A', 1, 56, 'L'}, // CHARGED_BY
    {1152, 0, 0, 0, -1, 0, 0, "Billing Current Bal", 'L', 10, 52, 'L'}, // TCUR_BAL
    {1153, 0, 0, 0, -1, 0, 0, "Billing Rate", 'A', 10, 62, 'L'}, // BILLGRATE
    {1300, 0, 0, 0, -1, 0, 0, "Help Desk ID", 'A', 4, 1, 'H'}, // HELPDESKID
    {1301, 0, 0, 0, -1, 0, 0, "Name", 'A', 30, 2, 'H'}, // NAME
    {1302, 0, 0, 0, -1, 0, 0, "Location", 'A', 20, 3, 'H'}, // LOCATION
    {1303, 0, 0, 0, -1, 0, 0, "Phone", 'A', 20, 4, 'H'}, // PHONE
    {1304, 0, 0, 0, -1, 0, 0, "Phone Ext", 'A', 5, 5, 'H'}, // PHONE_EXT
    {1305, 0, 0, 0, -1, 0, 0, "Status", 'A', 1, 6, 'H'}, // STATUS
    {1335, 0, 0, 0, -1, 0, 0, "Status Desc", 'd', 20, 6, 'H'}, // STATUS
    {1311, 0, 0, 0, -1, 0, 0, "Comment", 'A', 50, 7, 'H'}, // COMMENT
    {1312, 0, 0, 0, -1, 0, 0, "PW (encoded)", 'A', 20, 8, 'H'}, // PW
    {1313, 0, 0, 0, -1, 0, 0, "Pager Number", 'A', 20, 9, 'H'}, // PAGERNR
    {1314, 0, 0, 0, -1, 0, 0, "Pager Wait", 'A', 2, 10, 'H'}, // PAGER_WAIT
    {1315, 0, 0, 0, -1, 0, 0, "EMail Addr", 'A', 40, 11, 'H'}, // E-MAILADDR
    {1316, 0, 0, 0, -1, 0, 1, "UDFS1", 'A', 20, 12, 'H'}, // UDFS1
    {1317, 0, 0, 0, -1, 0, 2, "UDFS2", 'A', 20, 13, 'H'}, // UDFS2
    {1318, 0, 0, 0, -1, 0, 3, "UDFS3", 'A', 20, 14, 'H'}, // UDFS3
    {1319, 0, 0, 0, -1, 0, 4, "UDFS4", 'A', 20, 15, 'H'}, // UDFS4
    {1320, 0, 0, 0, -1, 0, 5, "UDFS5", 'A', 20, 16, 'H'}, // UDFS5
    {1321, 0, 0, 0, -1, 0, 6, "UDFS6", 'A', 20, 17, 'H'}, // UDFS6
    {1322, 0, 0, 0, -1, 0, 7, "UDFS7", 'A', 20, 18, 'H'}, // UDFS7
    {1323, 0, 0, 0, -1, 0, 8, "UDFD1", 'D', 10, 19, 'H'}, // UDFD1
    {1324, 0, 0, 0, -1, 0, 9, "UDFD1 Edit", 'E', 10, 19, 'H'}, // UDFD1
    {1325, 0, 0, 0, -1, 0, 10, "UDFD2", 'D', 10, 20, 'H'}, // UDFD2
    {1326, 0, 0, 0, -1, 0, 11, "UDFD2 Edit", 'E', 10, 20, 'H'}, // UDFD2
    {1327, 0, 0, 0, -1, 0, 12, "UDFD3", 'D', 10, 21, 'H'}, // UDFD3
    {1328, 0, 0, 0, -1, 0, 13, "UDFD3 Edit", 'E', 10, 21, 'H'}, // UDFD3
    {1329, 0, 0, 0, -1, 0, 14, "UDFL1", 'A', 20, 22, 'H'}, // UDFL1
    {1330, 0, 0, 0, -1, 0, 15, "UDFL2", 'A', 20, 23, 'H'}, // UDFL2
    {1331, 0, 0, 0, -1, 0, 16, "UDFC1", 'C', 1, 24, 'H'}, // UDFC1
    {1332, 0, 0, 0, -1, 0, 17, "UDFC2", 'C', 1, 25, 'H'}, // UDFC2
    {1333, 0, 0, 0, -1, 0, 0, "Dept", 'A', 10, 26, 'H'}, // DEPARTMENT
    {1334, 0, 0, 0, -1, 0, 0, "PagerType", 'A', 1, 27, 'H'}, // PAGERTYPE
    {1500, 0, 0, 0, -1, 0, 0, "Equipment ID", 'A', 10, 1, 'E'}, // EQUIPID
    {1501, 0, 0, 0, -1, 0, 0, "User", 'A', 30, 2, 'E'}, // USER
    {1502, 0, 0, 0, -1, 0, 0, "User Number", 'A', 6, 3, 'E'}, // USERNUMBER
    {1503, 0, 0, 0, -1, 0, 0, "Type", 'A', 30, 4, 'E'}, // TYPE
    {1504, 0, 0, 0, -1, 0, 0, "Model", 'A', 30, 5, 'E'}, // MODEL
    {1505, 0, 0, 0, -1, 0, 0, "Serial Number", 'A', 30, 6, 'E'}, // SERNR
    {1506, 0, 0, 0, -1, 0, 0, "Maker", 'A', 30, 7, 'E'}, // MAKER
    {1507, 0, 0, 0, -1, 0, 0, "Capacity", 'A', 30, 8, 'E'}, // CAPACITY
    {1508, 0, 0, 0, -1, 0, 0, "Status", 'A', 30, 9, 'E'}, // STATUS
    {1509, 0, 0, 0, -1, 0, 0, "Place", 'A', 30, 10, 'E'}, // LOCATION
    {1510, 0, 0, 0, -1, 0, 0, "Description", 'A', 50, 11, 'E'}, // DESC
    {1511, 0, 0, 0, -1, 0, 0, "License", 'A', 30, 12, 'E'}, // LICENSE
    {1512, 0, 0, 0, -1, 0, 0, "Sales Vendor", 'A', 30, 13, 'E'}, // SALESVENDR
    {1513, 0, 0, 0, -1, 0, 0, "PO Number", 'A', 30, 14, 'E'}, // PO_NUMBER
    {1514, 0, 0, 0, -1, 0, 0, "Price", 'A', 30, 15, 'E'}, // PRICE
    {1515, 0, 0, 0, -1, 0, 0, "Purchase Date", 'D', 10, 16, 'E'}, // PURCHDATE
    {1516, 0, 0, 0, -1, 0, 0, "Purchase Date Edit", 'E', 10, 16, 'E'}, // PURCHDATE
    {1517, 0, 0, 0, -1, 0, 0, "Warranty Expires", 'D', 10, 17, 'E'}, // WRNTEXPIRE
    {1518, 0, 0, 0, -1, 0, 0, "Warranty Expires Edit", 'E', 10, 17, 'E'}, // WRNTEXPIRE
    {1519, 0, 0, 0, -1, 0, 0, "Lessor", 'A', 30, 18, 'E'}, // LESSOR
    {1520, 0, 0, 0, -1, 0, 0, "Lease Terms", 'A', 30, 19, 'E'}, // LEASETERMS
    {1521, 0, 0, 0, -1, 0, 0, "Lease Expires", 'D', 10, 20, 'E'}, // LEASEEXPIR
    {1522, 0, 0, 0, -1, 0, 0, "Lease Expires Edit", 'E', 10, 20, 'E'}, // LEASEEXPIR
    {1523, 0, 0, 0, -1, 0, 0, "Maintenance Vendor", 'A', 30, 21, 'E'}, // MAINTVENDR
    {1524, 0, 0, 0, -1, 0, 0, "Maintenance Contract", 'A', 30, 22, 'E'}, // MAINTCNTRT
    {1525, 0, 0, 0, -1, 0, 0, "Renewal Date", 'D', 10, 23, 'E'}, // RENEWDATE
    {1526, 0, 0, 0, -1, 0, 0, "Renewal Date Edit", 'E', 10, 23, 'E'}, // RENEWDATE
    {1527, 0, 0, 0, -1, 0, 0, "Last Maintenance", 'D', 10, 24, 'E'}, // LASTMAINT
    {1528, 0, 0, 0, -1, 0, 0, "Last Maintenance Edit", 'E', 10, 24, 'E'}, // LASTMAINT
    {1529, 0, 0, 0, -1, 0, 0, "Next maintenance", 'D', 10, 25, 'E'}, // NEXTMAINT
    {1530, 0, 0, 0, -1, 0, 0, "Next maintenance Edit", 'E', 10, 25, 'E'}, // NEXTMAINT
    {1531, 0, 0, 0, -1, 0, 0, "Repair Date", 'D', 10, 26, 'E'}, // REPAIRDATE
    {1532, 0, 0, 0, -1, 0, 0, "Repair Date Edit", 'E', 10, 26, 'E'}, // REPAIRDATE
    {1533, 0, 0, 0, -1, 0, 0, "Repair Description", 'A', 50, 27, 'E'}, // REPAIRDESC
    {1534, 0, 0, 0, -1, 0, 0, "Last Repair Shop", 'A', 30, 28, 'E'}, // LASTSHOP
    {1535, 0, 0, 0, -1, 0, 1, "UDFS1", 'A', 20, 29, 'E'}, // UDFS1
    {1536, 0, 0, 0, -1, 0, 2, "UDFS2", 'A', 20, 30, 'E'}, // UDFS2
    {1537, 0, 0, 0, -1, 0, 3, "UDFS3", 'A', 20, 31, 'E'}, // UDFS3
    {1538, 0, 0, 0, -1, 0, 4, "UDFS4", 'A', 20, 32, 'E'}, // UDFS4
    {1539, 0, 0, 0, -1, 0, 5, "UDFS5", 'A', 20, 33, 'E'}, // UDFS5
    {1540, 0, 0, 0, -1, 0, 6, "UDFS6", 'A', 20, 34, 'E'}, // UDFS6
    {1541, 0, 0, 0, -1, 0, 7, "UDFS7", 'A', 20, 35, 'E'}, // UDFS7
    {1542, 0, 0, 0, -1, 0, 8, "UDFD1", 'D', 10, 36, 'E'}, // UDFD1
    {1543, 0, 0, 0, -1, 0, 9, "UDFD1 Edit", 'E', 10, 36, 'E'}, // UDFD1
    {1544, 0, 0, 0, -1, 0, 10, "UDFD2", 'D', 10, 37, 'E'}, // UDFD2
    {1545, 0, 0, 0, -1, 0, 11, "UDFD2 Edit", 'E', 10, 37, 'E'}, // UDFD2
    {1546, 0, 0, 0, -1, 0, 12, "UDFD3", 'D', 10, 38, 'E'}, // UDFD3
    {1547, 0, 0, 0, -1, 0, 13, "UDFD3 Edit", 'E', 10, 38, 'E'}, // UDFD3
    {1548, 0, 0, 0, -1, 0, 14, "UDFL1", 'A', 20, 39, 'E'}, // UDFL1
    {1549, 0, 0, 0, -1, 0, 15, "UDFL2", 'A', 20, 40, 'E'}, // UDFL2
    {1550, 0, 0, 0, -1, 0, 16, "UDFC1", 'C', 1, 41, 'E'}, // UDFC1
    {1551, 0, 0, 0, -1, 0, 17, "UDFC2", 'C', 1, 42, 'E'}, // UDFC2
    {1400, 0, 0, 0, -1, 0, 0, "Name", 'A', 30, 1, 'V'}, // NAME
    {1401, 0, 0, 0, -1, 0, 0, "Vendor ID", 'A', 10, 2, 'V'}, // VENDOR_ID
    {1402, 0, 0, 0, -1, 0, 0, "Address 1", 'A', 40, 3, 'V'}, // ADDRESS_1
    {1403, 0, 0, 0, -1, 0, 0, "Address 2", 'A', 40, 4, 'V'}, // ADDRESS_2
    {1404, 0, 0, 0, -1, 0, 0, "City", 'A', 20, 5, 'V'}, // CITY
    {1405, 0, 0, 0, -1, 0, 0, "State", 'A', 5, 6, 'V'}, // STATE
    {1406, 0, 0, 0, -1, 0, 0, "Zip", 'A', 10, 7, 'V'}, // ZIP
    {1407, 0, 0, 0, -1, 0, 0, "Contact", 'A', 20, 8, 'V'}, // CONTACT
    {1408, 0, 0, 0, -1, 0, 0, "Phone", 'A', 20, 9, 'V'}, // PHONE
    {1409, 0, 0, 0, -1, 0, 0, "Phone Ext", 'A', 5, 10, 'V'}, // PHONE_EXT
    {1410, 0, 0, 0, -1, 0, 0, "Status", 'A', 30, 11, 'V'}, // STATUS
    {1411, 0, 0, 0, -1, 0, 0, "Comment", 'A', 50, 12, 'V'}, // COMMENT
    {1412, 0, 0, 0, -1, 0, 0, "Product", 'A', 50, 13, 'V'}, // PRODUCT
    {1413, 0, 0, 0, -1, 0, 0, "Sales", 'A', 1, 14, 'V'}, // SALES
    {1414, 0, 0, 0, -1, 0, 0, "Leasing", 'A', 1, 15, 'V'}, // LEASING
    {1415, 0, 0, 0, -1, 0, 0, "Maintenance", 'A', 1, 16, 'V'}, // MAINT
    {1416, 0, 0, 0, -1, 0, 0, "Repair", 'A', 1, 17, 'V'}, // REPAIR
    {1417, 0, 0, 0, -1, 0, 0, "Maker", 'A', 1, 18, 'V'}, // MAKER
    {1418, 0, 0, 0, -1, 0, 1, "UDFS1", 'A', 20, 19, 'V'}, // UDFS1
    {1419, 0, 0, 0, -1, 0, 2, "UDFS2", 'A', 20, 20, 'V'}, // UDFS2
    {1420, 0, 0, 0, -1, 0, 3, "UDFS3", 'A', 20, 21, 'V'}, // UDFS3
    {1421, 0, 0, 0, -1, 0, 4, "UDFS4", 'A', 20, 22, 'V'}, // UDFS4
    {1422, 0, 0, 0, -1, 0, 5, "UDFS5", 'A', 20, 23, 'V'}, // UDFS5
    {1423, 0, 0, 0, -1, 0, 6, "UDFS6", 'A', 20, 24, 'V'}, // UDFS6
    {1424, 0, 0, 0, -1, 0, 7, "UDFS7", 'A', 20, 25, 'V'}, // UDFS7
    {1425, 0, 0, 0, -1, 0, 8, "UDFD1", 'D', 10, 26, 'V'}, // UDFD1
    {1426, 0, 0, 0, -1, 0, 9, "UDFD1 Edit", 'E', 10, 26, 'V'}, // UDFD1
    {1427, 0, 0, 0, -1, 0, 10, "UDFD2", 'D', 10, 27, 'V'}, // UDFD2
    {1428, 0, 0, 0, -1, 0, 11, "UDFD2 Edit", 'E', 10, 27, 'V'}, // UDFD2
    {1429, 0, 0, 0, -1, 0, 12, "UDFD3", 'D', 10, 28, 'V'}, // UDFD3
    {1430, 0, 0, 0, -1, 0, 13, "UDFD3 Edit", 'E', 10, 28, 'V'}, // UDFD3
    {1431, 0, 0, 0, -1, 0, 14, "UDFL1", 'A', 20, 29, 'V'}, // UDFL1
    {1432, 0, 0, 0, -1, 0, 15, "UDFL2", 'A', 20, 30, 'V'}, // UDFL2
    {1433, 0, 0, 0, -1, 0, 16, "UDFC1", 'C', 1, 31, 'V'}, // UDFC1
    {1434, 0, 0, 0, -1, 0, 17, "UDFC2", 'C', 1, 32, 'V'}, // UDFC2
    {1600, 0, 0, 0, -1, 0, 0, "Equipment ID", 'A', 10, 1, 'C'}, // EQUIPID
    {1602, 0, 0, 0, -1, 0, 0, "Component type", 'A', 30, 2, 'C'}, // CTYPE
    {1603, 0, 0, 0, -1, 0, 0, "Component ID", 'A', 10, 3, 'C'}, // CID
    {1601, 0, 0, 0, -1, 0, 0, "Component desc", 'A', 30, 4, 'C'}, // CMPNTDESC
    {1604, 0, 0, 0, -1, 0, 0, "Component Ser Nr", 'A', 20, 5, 'C'}, // CSERNO
    {1700, 0, 0, 0, -1, 0, 0, "Company Name", 'S', 50, 0, ' '}, // -
    {1701, 0, 0, 0, -1, 0, 0, "Current Date", 'S', 10, 0, ' '}, // -
    {1702, 0, 0, 0, -1, 0, 0, "Current Time", 'S', 10, 0, ' '}, // -
    {kFieldCatalogEndId, 0, 0, 0, 0, 0, 0, "END", 'X', 0, 0, 'X'},
};
// clang-format on

#undef TICKET_ROW
#undef USER_ROW
#undef LOCATION_ROW
#pragma GCC diagnostic pop

// Gives the index of the entry, not the entry itself, so callers read the other columns through
// g_FieldCatalog. The search is linear because the ids are out of order: 1001 is followed by 1013,
// 1014, 1015, 1024 and then 1002, so a binary search would miss entries. Looking up 1024 passes
// four rows and returns 4, and 1002 returns 5. An index holds only for this build of the table, as
// an inserted row shifts those after it; the id is the value to keep.
int FindCatalogEntry(int id)
{
    // Only the low 16 bits of the id count, and both sides of the comparison are narrowed alike.
    // An id with higher bits set therefore still finds its entry: 66537 is 65536 + 1001 and gives
    // the ticket number entry at index 0. A caller that must tell such values apart has to check
    // the range before calling.
    const auto wanted = static_cast<int16_t>(id);
    // The walk ends at the marker row rather than at the array size, so that row must stay last
    // and no real field may use its id: entries behind it would never be reached. The marker
    // itself is never returned, even when its own id is asked for.
    for (int i = 0; g_FieldCatalog[i].id != kFieldCatalogEndId; ++i)
        if (static_cast<int16_t>(g_FieldCatalog[i].id) == wanted)
            return i;
    // Ids in a gap of the numbering, such as 1054, end here. The result must be tested before it
    // is used as an index: DefaultFieldCaption turns a negative one into an empty text, while
    // GetFieldCaption hands it on to GetCatalogueFieldText as it is.
    return -1;
}

// The reverse of the field list, which hands out view columns: this takes such a column back to
// its catalogue index. The columns in use lie between 2 and 113, with gaps, and are shared out
// among ticket, user and location entries without repeats, so a column alone identifies one entry:
// 3 gives index 5 (id 1002), 40 the user's title and 63 the location's company. A new view column
// must keep a number of its own, since the first match wins and a second entry with the same
// number would never be found.
int FindCatalogColumn(int column)
{
    // Zero in the table means that the entry is no view column, so a request for column 0 must
    // match nothing. Without the test on column it would return index 3, the date edit form 1015,
    // which is the first row with a zero there. A match does not promise a row member: column 22
    // finds the elapsed time, id 1026, whose offset is -1, so callers must check the offset before
    // they read from a row.
    for (int i = 0; g_FieldCatalog[i].id != kFieldCatalogEndId; ++i)
        if (g_FieldCatalog[i].viewColumn == column && column != 0)
            return i;
    // Reached for column 0, for negative numbers and for numbers that no entry uses, such as 1, 24
    // or 37. As with the search by id, -1 is no valid index and must be tested first.
    return -1;
}
