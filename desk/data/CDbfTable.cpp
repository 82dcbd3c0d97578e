#include "CDbfTable.h"

#include "DeskPaths.h"
#include "EngineContext.h"

CDbfTable::~CDbfTable() = default;

int CDbfTable::SetFolder(const std::string& folder)
{
    m_strFolder = folder;
    m_strPath = folder;
    return BuildPath();
}

int CDbfTable::BuildPath()
{
    if (m_strFileName.empty()) {
        m_strErrorText = "Database name is empty or was not set.";
        return 0;
    }
    // No folder, no path: the table is not looked for at the root of the file system.
    if (m_strPath.empty())
        return 1;
    // A folder given with or without its closing separator gives the same path.
    m_strPath = FolderWithSeparator(m_strPath.c_str()) + m_strFileName;
    return 1;
}

int CDbfTable::Open()
{
    if (m_strPath.empty()) {
        m_strErrorText = "Database path is empty or was not set.";
        return 0;
    }
    if (m_pTable)
        return 1;
    CODE4& c4 = g_Code4Sync();
    // A missing or unreadable table is this holder's result, not a message of the engine.
    const int errOpen = c4.errOpen;
    c4.errOpen = 0;
    m_pTable = d4open(&c4, m_strPath.c_str());
    c4.errOpen = errOpen;
    if (!m_pTable) {
        error4set(&c4, 0);
        return 0;
    }
    return 1;
}

int CDbfTable::Close()
{
    if (!m_pTable)
        return 1;
    const int rc = d4close(m_pTable);
    m_pTable = nullptr;
    return rc < 0 ? 0 : 1;
}

int CDbfTable::IsEmpty()
{
    if (!Open())
        return -2;
    return d4top(m_pTable) == r4success ? 0 : 1;
}

int TrimToWidth(std::string& text, size_t width)
{
    if (text.size() > width)
        return 0;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return 1;
}
