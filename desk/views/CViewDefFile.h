// The view files VIEWS\*.VEW of the data directory: reading and writing them with their tagged
// criteria lists, converting the old 1,904-byte format, and building the standard views 900 to
// 906. A short-lived store object: build it, call one or two operations, let it go. A file name
// that is not a bare name is refused with its message, and nothing is read or written for it.
#pragma once

#include "CDeskHelpers.h"
#include "CViewFilter.h"
#include "ViewFiles.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kOldViewDefSize = 1904;
inline constexpr size_t kViewHeaderSize = 1153;
inline constexpr uint8_t kViewFormat = 8;

class CViewDefFile : public CDeskHelpers, public CViewFilter
{
public:
    CViewDefFile();
    ~CViewDefFile() override;

    // Resets the record's filter and reads the file into it. A missing file is replaced by
    // standard view `standardNumber` (written and read back) unless that number is -2; a file
    // that exists but cannot be read is reported and left as it is. 1 when the record holds the
    // view, else 0.
    int LoadView(CViewDef* view, const char* fileName, int standardNumber);
    int LoadViewByName(CViewDef* view, const std::string& fileName, int standardNumber);
    // Writes VIEWS\<szFileName> through a temporary file; 1, or 0 after "Could not create %s".
    int WriteViewFile(const CViewDef* view);
    // 1 when read; 0 after "Could not open %s". An old-format file is converted first.
    int ReadViewFile(CViewDef* view, const char* fileName);
    // Name (31 bytes), description (71) and number of a file, converting an old one first.
    int ReadViewHeader(const char* fileName, char* name, char* description, int* viewNumber);
    // Rewrites an old-format file (path: its host path) in the current format; 1, or 0 after
    // "Could not convert %s".
    int ConvertOldViewFile(const std::string& path, const char* fileName);

    // Fills the record with standard view `number`. Virtual, so that a program with standard
    // views of its own has RebuildStandardViews write those.
    virtual void BuildStandardView(CViewDef* view, int number);
    // Writes the standard view files 900 to 906 of the technician prefix anew; 1 when all are
    // written.
    int RebuildStandardViews();
    int RebuildStandardView(int number);

    static void CheckColumnWidths(CViewDef* view);
    static void SetStandardColours(CViewDef* view, int number);
    void SetStandardFonts(CViewDef* view) const;
    static void SetStandardColumns(CViewDef* view, int number);
    // The default font for slots other than 0: 8-point Tahoma at the screen's resolution.
    void InitFont(ViewFontBlock* block, const char* description, int slot) const;
    static void ConvertOldColumns(CViewDef* newRecord, const unsigned char* oldRecord);

    char m_header[kViewHeaderSize] = {};
    // The prefix of the standard view files; the logged-in technician's id when empty.
    char m_szTechPrefix[5] = {};
    // The screen's vertical pixels per inch, for the default font's height.
    int m_nPixelsPerInch = 96;

private:
    // The file's first `limit` bytes (all with 0), converting an old-format file first. 0 after
    // the message when the file cannot be opened or converted.
    int ReadCurrentFormat(const char* fileName, size_t limit, std::vector<unsigned char>& bytes);
};

// The bytes a view's file holds: the record, then its tagged criteria lists.
std::string ViewFileImage(const CViewDef& view);
// 1 when VIEWS\<fileName> exists in the data directory (any letter case), else 0.
int ViewFileExists(const std::string& fileName);
// Fills a colour block from preset 1-5 (the dialog's buttons) or one of the standard presets.
void ApplyColourPreset(ViewColours* block, int preset);
// Gives the profile store of the data layer this file's header reader and standard views.
void InstallViewFileServices();
