// A light holder of one open table in the counter table's engine context: name, folder, path,
// handle and the last error of the operation that used it.
#pragma once

#include "d4all.h"

#include <string>

// Last-error codes of the holder and of the counter table's operations.
inline constexpr int kSyncOk = 1;
inline constexpr int kSyncUnlockFailed = -4;
inline constexpr int kSyncLockFailed = -5;
inline constexpr int kSyncTopFailed = -10;
inline constexpr int kSyncNoTag = -12;
inline constexpr int kSyncNoField = -14;
inline constexpr int kSyncNotOpen = -30;
inline constexpr int kSyncBadKind = -40;
inline constexpr int kSyncAppendFailed = -50;
inline constexpr int kSyncAppendStartFailed = -51;

class CDbfTable
{
public:
    CDbfTable() = default;
    explicit CDbfTable(std::string fileName) : m_strFileName(std::move(fileName)) {}
    virtual ~CDbfTable();
    CDbfTable(const CDbfTable&) = delete;
    CDbfTable& operator=(const CDbfTable&) = delete;

    // Folder and path; 1, or 0 when there is no file name to put behind the folder.
    int SetFolder(const std::string& folder);
    int SetFolderText(const char* folder) { return SetFolder(folder ? folder : ""); }
    int BuildPath();

    // 1 when open (or open already), 0 when the path is empty or the engine cannot open it.
    int Open();
    // Lets go of the handle in every case; 0 when the engine reported a failure.
    int Close();
    // 1 when the table has no record in its current order, 0 when it has (the first current),
    // -2 when it cannot be opened.
    int IsEmpty();

    DATA4* Table() const { return m_pTable; }
    int IsOpen() const { return m_pTable != nullptr; }
    const std::string& FileName() const { return m_strFileName; }
    const std::string& Path() const { return m_strPath; }
    const std::string& Folder() const { return m_strFolder; }
    int LastError() const { return m_nLastError; }
    void SetLastError(int code) { m_nLastError = code; }
    const std::string& ErrorText() const { return m_strErrorText; }

protected:
    std::string m_strFileName;
    DATA4* m_pTable = nullptr;
    std::string m_strPath;
    std::string m_strFolder;
    int m_nLastError = kSyncOk;
    std::string m_strErrorText;
};

// Removes the trailing blanks of a text not longer than `width` and gives 1; a longer text stays
// as it is and the result is 0.
int TrimToWidth(std::string& text, size_t width);
