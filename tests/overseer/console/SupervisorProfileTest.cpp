// The supervisor's profile store on the demo directory: a technician without a profile gets the
// supervisor's defaults and standard view files, one with a profile is only read.
#include "SupervisorProfile.h"
#include "SupervisorSession.h"

#include "FixedText.h"
#include "TechProfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Loads technician NT's profile in a logged-in supervisor session and checks what this leaves on
// disk and in memory. LoadAs sets g_szCurTechID and calls LoadCurrent; the results are then read
// from the .VEW files under VIEWS and from the globals g_pTechProfile and g_pViewList. The files
// are checked as raw bytes at fixed offsets, so a moved field fails a test even if the program
// could still read its own file. View files that a test needs must be in place before the load,
// because their presence decides whether the standard ones are written.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the bytes because offsets such as 105 and 177 are not aligned for a 32-bit read. There is
// no range check: callers assert the file size first.
uint32_t U32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Signed, so that the end mark of a column list reads as -1 and not as 65535.
int16_t I16(const std::string& bytes, size_t at)
{
    int16_t v = 0;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
}

// Stops at the first zero byte, so whatever follows the text inside its fixed-width field is not
// compared.
std::string Text(const std::string& bytes, size_t at)
{
    return std::string(bytes.c_str() + at);
}

} // namespace

class SupervisorProfileTest : public LoggedInSupervisorTest
{
protected:
    fs::path Views() const { return fs::path(dataDir) / "VIEWS"; }
    fs::path View(const std::string& id, int n) const
    {
        return Views() / (id + std::to_string(n) + ".VEW");
    }

    // LoadCurrent takes no id, so the technician is passed through the global. The profile object
    // ends with this call; tests look at g_pTechProfile and g_pViewList afterwards.
    int LoadAs(const char* id)
    {
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", id);
        qv::overseer::CBPROFIL profile;
        return profile.LoadCurrent();
    }

    // Every file of the directory with its bytes.
    std::map<std::string, std::string> Snapshot() const
    {
        // Keyed by path, so two snapshots compare equal whatever order the directory is walked in,
        // and an added, removed or altered file makes them differ.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dataDir))
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadAll(entry.path());
        return files;
    }
};

TEST_F(SupervisorProfileTest, NewTechnicianGetsStandardViewFilesWithTheSupervisorsValues)
{
    // Without this check a file already in the directory could pass for one written by the load.
    ASSERT_FALSE(fs::exists(View("NT", 900)));
    ASSERT_EQ(LoadAs("NT"), 1);

    struct Case
    {
        int number;
        const char* name;
        std::set<size_t> kinds; // the view-kind bytes 153 to 166 that are 1
        uint32_t problemLine;
        // Left empty where the view uses the colours of preset2.
        uint32_t colours[10];
    };
    const uint32_t preset2[10] = {0xFA0548, 0x0000FF, 0xFFFFFF, 0x800000, 0x0000FF,
                                  0xFFFF80, 0xC0C0C0, 0xFF0000, 0,        0xEAEAEA};
    const Case cases[] = {
        {900, "All tickets", {159, 164, 155}, 1, {}},
        {901,
         "My current work",
         {159, 161, 162, 153},
         1,
         {0x0000FF, 0x0000FF, 0xCCFFFF, 0x800000, 0, 0xFFFFFF, 0x0000FF, 0x008000, 0, 0xEAEAEA}},
        {902,
         "Action due items",
         {160, 161, 162, 153},
         0,
         {0x0000FF, 0x0000FF, 0xFFFFCC, 0, 0, 0xFFFF80, 0x0000FF, 0x008000, 0xFFFFFF, 0xFF6633}},
        {903,
         "High priority items",
         {156, 161, 162, 153},
         1,
         {0xFF0000, 0x663399, 0xCCFFCC, 0, 0x800080, 0xCCFFFF, 0x0000FF, 0x008000, 0xFFFFCC,
          0x663399}},
        {904, "Quick find", {159, 164, 155}, 1, {}},
        {905, "User call", {159, 164, 155}, 1, {}},
        {906, "Reports", {159, 164, 155}, 1, {}},
    };
    // Each pair is stored as two 16-bit values, and the pairs lie 14 bytes apart from offset 557.
    // Pair 3, {2, 59}, is therefore read at 599 and 601.
    const int16_t columns[][2] = {{1, 20}, {5, 27},  {4, 23},  {2, 59}, {5, 43},
                                  {4, 53}, {6, 129}, {9, 167}, {3, 67}, {13, 87}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string v = ReadAll(View("NT", c.number));
        // Stops here on a short file, as the reads below go up to offset 2350 without checking.
        ASSERT_GE(v.size(), 2844u);
        // The cast is needed where char is signed: byte 254 would otherwise compare as -2.
        EXPECT_EQ(static_cast<uint8_t>(v[0]), 254);
        EXPECT_EQ(v[1], 8);
        EXPECT_EQ(v[2], 0);
        EXPECT_EQ(U32(v, 105), static_cast<uint32_t>(c.number));
        EXPECT_EQ(Text(v, 3), c.name);
        EXPECT_EQ(Text(v, 34), c.name);
        EXPECT_EQ(Text(v, 109), "NT" + std::to_string(c.number) + ".VEW");
        EXPECT_EQ(Text(v, 148), "NT");
        // Bytes outside the set must be 0, so a view with one kind too many fails as well.
        for (size_t at = 153; at <= 166; ++at)
            EXPECT_EQ(v[at], c.kinds.count(at) ? 1 : 0) << "kind byte " << at;
        EXPECT_EQ(v[167], 1);
        EXPECT_EQ(U32(v, 177), 3u);
        EXPECT_EQ(U32(v, 181), c.problemLine);
        EXPECT_EQ(U32(v, 185), 0u);
        for (size_t i = 0; i < std::size(columns); ++i) {
            EXPECT_EQ(I16(v, 557 + 14 * i), columns[i][0]) << "column " << i;
            EXPECT_EQ(I16(v, 559 + 14 * i), columns[i][1]) << "column " << i;
        }
        // The end mark takes the place of an eleventh column, at offset 697.
        EXPECT_EQ(I16(v, 557 + 14 * 10), -1);
        // The 24 entries are 15 bytes long and start at 197, with the flags two bytes after the
        // alignment. Entry 4 has them at 257 and 259.
        for (size_t entry = 0; entry < 24; ++entry) {
            const uint8_t align = v[197 + 15 * entry], flags = v[199 + 15 * entry];
            EXPECT_EQ(align, entry == 4 || entry == 5 ? 2 : 0) << "entry " << entry;
            EXPECT_EQ(flags,
                      entry == 1 || entry == 2       ? 4
                          : entry == 4 || entry == 5 ? 1
                                                     : 0)
                << "entry " << entry;
        }
        // The third colour tells an empty list from a filled one, because it is not 0 in any list
        // written out above (901 has 0xCCFFFF). A new case whose third colour is 0 would be
        // compared with preset2 instead.
        const uint32_t* colours = c.colours[2] ? c.colours : preset2;
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(U32(v, 893 + 4 * i), colours[i]) << "colour " << i;
        EXPECT_EQ(U32(v, 933), 0u);
        EXPECT_EQ(U32(v, 937), 0xC0C0C0u);
        // A font slot takes 60 bytes, so four empty ones fill 1017 to 1256 and the three fonts
        // checked next follow at 1257, 1317 and 1377.
        EXPECT_EQ(v.substr(1017, 240), std::string(240, '\0')) << "font slots 1 to 4";
        const struct
        {
            size_t at;
            int32_t height;
            const char* face;
        } fonts[] = {{1257, -17, "Arial"}, {1317, -13, "Arial"}, {1377, -17, "MS Serif"}};
        // The slots have the LOGFONT layout: height at 0, weight at 16, face name at 28. A
        // negative height is a character height, not a cell height.
        for (const auto& f : fonts) {
            EXPECT_EQ(static_cast<int32_t>(U32(v, f.at)), f.height) << f.at;
            EXPECT_EQ(U32(v, f.at + 16), 400u) << f.at;
            EXPECT_EQ(Text(v, f.at + 28), f.face) << f.at;
        }
        EXPECT_EQ(v[1799], 0);
        EXPECT_EQ(Text(v, 2343), "000000"); // the reset filter's ticket range
        EXPECT_EQ(Text(v, 2350), "999999");
    }

    // The profile: the supervisor's defaults, stored as record A and loaded back.
    const auto* block = reinterpret_cast<const uint8_t*>(g_pTechProfile);
    EXPECT_EQ(block[0], 8);
    EXPECT_EQ(block[4], 2);
    for (size_t at : {5, 6, 7, 8, 9, 10, 14, 15})
        EXPECT_EQ(block[at], 1) << at;
    // A 16-bit value with its low byte first: 60 is stored as 60, 0.
    EXPECT_EQ(block[11] | block[12] << 8, 60);
    EXPECT_EQ(block[13], 15);
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 11273), "notepad %");
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 304), "Arial|Italic|10");
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 508), "Arial|Regular|8");
    for (size_t at = 28887; at < 28891; ++at)
        EXPECT_EQ(block[at], 0xFF) << at;
    EXPECT_EQ(block[13020], 0); // the desk's defaults would set these
    EXPECT_EQ(block[9335], 0);

    // 904 to 906 in the fixed slots, 900 to 903 in the tree's first folder.
    EXPECT_EQ(g_pTechProfile->aStandardViews[0].nNumber, 904);
    EXPECT_EQ(g_pTechProfile->aStandardViews[2].nNumber, 906);
    ASSERT_TRUE(g_pViewList);
    std::vector<std::string> names;
    for (const auto& entry : *g_pViewList)
        names.push_back(std::string(FixedText(entry->szName)));
    // Guards the indexes below. The folder name comes first, then its four views, so the next
    // folder is at index 5.
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(names[0], "Standard Views");
    EXPECT_EQ(names[1], "All tickets");
    EXPECT_EQ(names[4], "High priority items");
    EXPECT_EQ(names[5], "Personal Views");

    ::CBPROFIL stored;
    // This is the global CBPROFIL, not the supervisor's class of that name. A fresh object finding
    // NT shows that the defaults were stored and not just kept in memory.
    EXPECT_EQ(stored.Load("NT"), 1);
}

TEST_F(SupervisorProfileTest, ExistingViewFilesStayUnchanged)
{
    // NT's own view 901 and a personal one; no standard files are written beside them.
    fs::create_directories(Views());
    // The zero fill also ends the texts copied in below, which are copied without their
    // terminator.
    std::string own(2848, '\0');
    own[0] = static_cast<char>(254);
    own[1] = 8;
    std::memcpy(own.data() + 3, "Mine", 4);
    std::memcpy(own.data() + 109, "NT901.VEW", 9);
    const int32_t number = 901;
    std::memcpy(own.data() + 105, &number, 4);
    // The last four of the 2,848 bytes, beyond the 2,844 that the other tests require.
    std::memset(own.data() + 2844, 0xFF, 4);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // load reads it.
    std::ofstream(View("NT", 901), std::ios::binary) << own;

    ASSERT_EQ(LoadAs("NT"), 1);
    EXPECT_EQ(ReadAll(View("NT", 901)), own);
    // A single view file of NT's is enough to hold back all the standard ones; 901 is left out as
    // it is his own.
    for (int n : {900, 902, 903, 904, 905, 906})
        EXPECT_FALSE(fs::exists(View("NT", n))) << n;
    ASSERT_TRUE(g_pViewList);
    ASSERT_GE(g_pViewList->size(), 2u);
    EXPECT_STREQ((*g_pViewList)[1]->szName, "Mine");
    // The profile's last four bytes, 28887 to 28890, are still set to 0xFF in this case.
    EXPECT_EQ(U32(std::string(reinterpret_cast<const char*>(g_pTechProfile), 28891), 28887),
              0xFFFFFFFFu);
}

TEST_F(SupervisorProfileTest, TechnicianWithRecordAIsOnlyRead)
{
    ASSERT_EQ(LoadAs("NT"), 1);
    // Removed before the snapshot, so that a second load writing standard files again would show
    // up as a difference.
    fs::remove(View("NT", 900));
    const auto before = Snapshot();
    ASSERT_EQ(LoadAs("NT"), 1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(fs::exists(View("NT", 900)));
    EXPECT_STREQ(g_pTechProfile->szWordProcessor, "notepad %");
}

TEST_F(SupervisorProfileTest, OldViewFileIsConvertedWithTheSupervisorsFontsAndWidth)
{
    // An old 1,904-byte view: format byte 7, a column list of one column ending at 30.
    fs::create_directories(Views());
    std::string old(1904, '\0');
    old[0] = static_cast<char>(255);
    old[1] = 7;
    std::memcpy(old.data() + 3, "Old view", 8);
    // One column entry, with its end position before its column number; the -1 at 255 closes the
    // list.
    const int16_t end = 30, column = 6, last = -1;
    std::memcpy(old.data() + 249, &end, 2);
    std::memcpy(old.data() + 251, &column, 2);
    std::memcpy(old.data() + 255, &last, 2);
    std::ofstream(View("NT", 950), std::ios::binary) << old;

    ASSERT_EQ(LoadAs("NT"), 1);
    const std::string v = ReadAll(View("NT", 950));
    ASSERT_GE(v.size(), 2844u);
    // The conversion rewrites the file under its old name, turning format byte 7 into 8.
    EXPECT_EQ(v[1], 8);
    EXPECT_EQ(Text(v, 3), "Old view");
    EXPECT_EQ(I16(v, 557), 6);
    // The old end position 30 is not copied as it stands; the converted entry holds 20.
    EXPECT_EQ(I16(v, 559), 20);
    EXPECT_EQ(v.substr(1017, 180), std::string(180, '\0'));
    EXPECT_EQ(Text(v, 1257 + 28), "Arial");
    EXPECT_EQ(static_cast<int32_t>(U32(v, 1317)), -13);
    EXPECT_EQ(Text(v, 1377 + 28), "MS Serif");
    // Its own files were there, so no standard files were written.
    EXPECT_FALSE(fs::exists(View("NT", 900)));
}
