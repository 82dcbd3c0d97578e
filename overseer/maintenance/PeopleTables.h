// The supervisor program's builds of the user, location, technician and vendor tables: the
// desk program's classes with what the supervisor does differently or only there. Every
// buffer carries a record number that getCB sets and ClearBuffer sets to -1; the finds of
// technicians and vendors take the whole key; the purge walks read only the fields they need;
// and the location and technician lists of the console are built here.
#pragma once

#include "CBLoc.h"
#include "CBTech.h"
#include "CBUser.h"
#include "CBVend.h"

#include <memory>
#include <string>
#include <vector>

namespace qv::overseer {

class CBUser : public ::CBUser
{
public:
    int getCB(DATA4* table) override;
    // As the desk's, then the table's current record number into the buffer.
    void putCB(DATA4* table) override;
    void ClearBuffer();
    // The buffer emptied without the refresh, for a walk that has just read fresh data.
    void ClearSlots();
    // The walk over live users reading only NAME, LOCATION and the record number; 0 or -1.
    int ReadNextNameLocation(int next);
    void ReadNameLocation(DATA4* table);
};

// One row of the console's location list.
struct LocationListRow
{
    char szID[31];
    char szKey[31];
    char szCompany[51];
    char szCity[21];
    char szState[6];
    char szZip[11];
    char szContact[31];
    char szPhone[21];
    char szExt[6];
    int nRecNo;
};

struct LocationListColumn
{
    const char* heading;
    int width; // characters; only grows, as longer texts are listed
};

// The location list's columns: "Location ID", "Key", "Name", "City", "State", "Zip",
// "Contact", "Phone", "Ext".
std::vector<LocationListColumn>& LocationListColumns();
// A column's width in pixels: 9 per character of the longer of its heading and width value.
int LocationListColumnPixels(const LocationListColumn& column);

class CBLoc : public ::CBLoc
{
public:
    int getCB(DATA4* table) override;
    void ClearBuffer();
    // The buffer emptied without the refresh, for a walk that has just read fresh data.
    void ClearSlots();
    // The walk over live locations reading only LOCATIONID and the record number; 0 or -1.
    int ReadNextID(int next);
    void ReadID(DATA4* table);
    // Builds the location list anew; rowCount counts its rows.
    void BuildLocationList(int& rowCount);
};

// One row of the console's technicians list.
struct TechListRow
{
    char szID[5];
    char szName[31];
    char szLocation[31];
    char szPhone[21];
    char szExt[6];
    char szStatus[2];
    char szComment[51];
    char szPW[21];
    char szDepartment[11];
    int nSecurityLevel; // 9 for no password code, -1 when the code carries no level
    int nRecNo;
};

class CBTech : public ::CBTech
{
public:
    int getCB(DATA4* table) override;
    void ClearBuffer();
    // As the desk's, but the key is the whole id, so an id of five or more characters finds
    // nothing.
    int FindID(const std::string& id);
    // As the desk's, but the table is refreshed first.
    int FindNext(int next);
    // Builds the technicians list when there is none; rowCount counts its rows.
    void BuildTechList(int& rowCount);
    long BufferRecNo() const { return m_nRecNo; }
    // The Technicians list deletes the record it has gone to.
    using CCBase::DeleteCurrent;

private:
    long m_nRecNo = -1;
};

class CBVend : public ::CBVend
{
public:
    int getCB(DATA4* table) override;
    void ClearBuffer();
    // As the desk's, but the key is the whole name.
    int FindName(const std::string& name);
    long BufferRecNo() const { return m_nRecNo; }

private:
    long m_nRecNo = -1;
};

CBUser& g_CBUser();
CBLoc& g_CBLoc();
CBTech& g_CBTech();
CBVend& g_CBVend();

// The console's lists; none until built.
extern std::unique_ptr<std::vector<LocationListRow>> g_pLocationList;
extern std::unique_ptr<std::vector<TechListRow>> g_pTechList;
void FreeLocationList();
void FreeTechList();

} // namespace qv::overseer
