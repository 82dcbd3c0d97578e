// The audit file reader on files written by the tests' own writer: the sound layouts, the
// collector's odd cases, and damaged files that must give clean, bounded results.
#include "AciWriter.h"
#include "AuditTexts.h"
#include "CAuditFileReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Parses the writer's bytes from memory. The result of OpenBytes is not checked, so damaged input
// still goes through ReadAll and shows up as empty or absent parts of the data.
AuditData Read(const AciWriter& w)
{
    CAuditFileReader reader;
    reader.OpenBytes(w.Bytes());
    AuditData data;
    reader.ReadAll(data);
    return data;
}

TEST(AuditFile, AWholeAuditGivesEverySection)
{
    const AuditData d = Read(FullAudit());
    EXPECT_EQ(d.strLastAudit, "12/17/2026 09:30");
    EXPECT_EQ(d.strUserName, "Jane Doe");
    EXPECT_EQ(d.strUserNumber, "000042");
    ASSERT_EQ(d.bSystem, 1);
    EXPECT_EQ(d.system[0], "Reg User");
    EXPECT_EQ(d.system[4], "Debian");
    EXPECT_EQ(d.system[19], "Normal");
    ASSERT_EQ(d.bMemory, 1);
    EXPECT_EQ(d.memory[0], "536870912");
    EXPECT_EQ(d.memory[5], "524288");
    ASSERT_EQ(d.nDrives, 2);
    // Value counts from 1 and the letter comes first, so 3 is the type, 7 the total, 9 the free
    // bytes and 11 the last value of a record.
    EXPECT_EQ(d.drives[0].Value(1), "A:");
    EXPECT_EQ(d.drives[0].strUsedPercent, "") << "a removable drive has no percentages";
    EXPECT_EQ(d.drives[1].Value(3), "Fixed");
    EXPECT_EQ(d.drives[1].Value(11), "345");
    // C: has a total of 1000 with 250 free, so 750 of 1000 are used.
    EXPECT_EQ(d.drives[1].strUsedPercent, "75.00%");
    EXPECT_EQ(d.drives[1].strFreePercent, "25.00%");
    ASSERT_EQ(d.bNetwork, 1);
    EXPECT_EQ(d.network[1], "10.0.0.42");
    ASSERT_EQ(d.bExecutables, 1);
    ASSERT_EQ(d.executables.size(), 2u);
    EXPECT_EQ(d.executables[1][0], "b.exe");
    // The last of the eight values of a software record, which the writer builds from the folder
    // and the name.
    EXPECT_EQ(d.executables[1][7], "C:\\APP\\b.exe");
    ASSERT_EQ(d.bDlls, 1);
    ASSERT_EQ(d.dlls.size(), 1u);
    EXPECT_EQ(d.dlls[0][1], "C:\\SYS");
}

TEST(AuditFile, AValueStopsAtItsFirstZeroByte)
{
    AciWriter w;
    // The explicit length of 8 keeps the zero byte and "Rest" in the string; built from the
    // literal alone it would end after "Ann".
    w.Section(kAuditUserName).Raw(8, 0, std::string("Ann\0Rest", 8));
    w.Section(kAuditUserNumber).Value("7");
    const AuditData d = Read(w);
    EXPECT_EQ(d.strUserName, "Ann");
    EXPECT_EQ(d.strUserNumber, "7") << "the read went on after the whole value";
}

TEST(AuditFile, ADriveListThatBeginsWithAnotherTagHoldsNoDrives)
{
    AciWriter w = FullAudit();
    // The first value carries a tag other than kDriveTag, so the whole drive D: after it is not
    // read either. A count of 0 means a list without drives, while an absent section gives -1.
    w.Section(kAuditDrives).Value("C:", 41).Drive("D:", "Fixed", "10", "5", "5");
    const AuditData d = Read(w);
    EXPECT_EQ(d.nDrives, 0);
    EXPECT_TRUE(d.drives.empty());
}

TEST(AuditFile, AnExecutableTagInsideTheDllListEndsItAndDropsThePartRecord)
{
    AciWriter w = FullAudit();
    // The second record has three of its eight values when the executable tag comes, so it is
    // dropped. The third is whole but lies behind the end of the list and is not read.
    w.Section(kAuditDlls)
        .Software("one.dll", "C:\\SYS", kDllTag)
        .Values({"two.dll", "C:\\SYS", "1.0"}, kDllTag)
        .Values({"stray.exe", "C:\\SYS"}, kExecutableTag)
        .Software("three.dll", "C:\\SYS", kDllTag);
    const AuditData d = Read(w);
    EXPECT_EQ(d.bDlls, 1);
    ASSERT_EQ(d.dlls.size(), 1u);
    EXPECT_EQ(d.dlls[0][0], "one.dll");
    EXPECT_EQ(d.executables.size(), 2u) << "the executables list is its own";
}

TEST(AuditFile, ARemoteDriveWithTheCollectorsErrorTextKeepsItAndShowsNoPercentages)
{
    AciWriter w = FullAudit();
    w.Section(kAuditDrives).Drive("N:", "REMOTE", kIncorrectReportText, "0", "0").Raw(0, 0);
    const AuditData d = Read(w);
    ASSERT_EQ(d.nDrives, 1);
    EXPECT_EQ(d.drives[0].Value(7), kIncorrectReportText);
    EXPECT_EQ(d.drives[0].strUsedPercent, "");
    EXPECT_EQ(d.drives[0].strFreePercent, "");
    EXPECT_EQ(FormatAuditSize(d.drives[0].Value(7)), "0 bytes");
}

TEST(AuditFile, ASystemOffsetOfZeroSkipsTheSectionButNotTheUser)
{
    AciWriter w = FullAudit();
    // Every section is reached through its own header offset, so leaving one out does not shift
    // the others.
    w.Offset(kAuditSystem, 0);
    const AuditData d = Read(w);
    EXPECT_EQ(d.bSystem, 0);
    EXPECT_EQ(d.system[0], "");
    EXPECT_EQ(d.strUserName, "Jane Doe");
    EXPECT_EQ(d.bMemory, 1);
}

TEST(AuditFile, MoreThanThirtyFiveDrivesAreAllKept)
{
    AciWriter w = FullAudit();
    // Section takes the current end of the bytes as the start of the list, so the drives must be
    // written right after it.
    w.Section(kAuditDrives);
    for (int i = 0; i < 40; ++i)
        w.Drive("D" + std::to_string(i), "Fixed", "100", "10", "90");
    // An empty value with tag 0 ends the list, since it is not a drive's tag.
    w.Raw(0, 0);
    const AuditData d = Read(w);
    ASSERT_EQ(d.nDrives, 40);
    EXPECT_EQ(d.drives[39].Value(1), "D39");
}

TEST(AuditFile, FileThatCannotBeOpenedFails)
{
    // Goes through Open and a real file, where the other tests hand the bytes over in memory.
    qvtest::TempDir dir;
    CAuditFileReader reader;
    EXPECT_FALSE(reader.Open(dir / "missing.aci"));
    FullAudit().Save(dir / "000042.aci");
    ASSERT_TRUE(reader.Open(dir / "000042.aci"));
    AuditData d;
    reader.ReadAll(d);
    EXPECT_EQ(d.strUserNumber, "000042");
}

// Damaged files: each case changes a sound audit and says what must come out.
struct DamageCase
{
    // The damage is applied to a fresh FullAudit, so whatever a case leaves alone is still sound.
    // The check returns nothing, as the ASSERT macros need, and a failed one ends only that check.
    const char* name;
    std::function<void(AciWriter&)> damage;
    std::function<void(const AuditData&)> check;
};

class AuditFileDamage : public testing::TestWithParam<DamageCase>
{
};

TEST_P(AuditFileDamage, GivesACleanResult)
{
    AciWriter w = FullAudit();
    GetParam().damage(w);
    GetParam().check(Read(w));
}

const DamageCase kDamageCases[] = {
    {"NegativeLengthEndsTheSystemSection",
     [](AciWriter& w) {
         // With a negative length there is no telling where the next value starts, so the section
         // stops at the third value. The two read before it stay, and the other eighteen are
         // empty.
         w.Section(kAuditSystem).Values({"Reg User", "Reg Co"}).Raw(-5, 0, "jdoe");
     },
     [](const AuditData& d) {
         EXPECT_EQ(d.bSystem, 1);
         EXPECT_EQ(d.system[1], "Reg Co");
         EXPECT_EQ(d.system[2], "");
         EXPECT_EQ(d.system[19], "") << "values after a damaged one are read from elsewhere";
     }},
    {"HugeLengthTakesOnlyWhatTheFileHolds",
     [](AciWriter& w) { w.Section(kAuditNetwork).Raw(0x7fffffff, 0, "host"); },
     [](const AuditData& d) {
         // The section was written last, so only the four bytes of "host" remain after the length
         // and tag. They become the first value, and nothing is left for the second.
         EXPECT_EQ(d.bNetwork, 1);
         EXPECT_EQ(d.network[0], "host");
         EXPECT_EQ(d.network[1], "");
     }},
    {"OffsetPastTheEndIsAbsent", [](AciWriter& w) { w.Offset(kAuditMemory, 1 << 30); },
     [](const AuditData& d) {
         // The offset of 1 << 30 lies far beyond these few bytes, and only the memory section is
         // lost by it.
         EXPECT_EQ(d.bMemory, 0);
         EXPECT_EQ(d.bSystem, 1);
     }},
    {"NegativeOffsetIsAbsent", [](AciWriter& w) { w.Offset(kAuditDrives, -40); },
     [](const AuditData& d) { EXPECT_EQ(d.nDrives, -1); }},
    {"OffsetIntoTheHeaderIsAbsent", [](AciWriter& w) { w.Offset(kAuditNetwork, 8); },
     [](const AuditData& d) { EXPECT_EQ(d.bNetwork, 0); }},
    {"UserOffsetsOfZeroGiveEmptyTexts",
     [](AciWriter& w) {
         w.Offset(kAuditUserName, 0);
         w.Offset(kAuditUserNumber, 0);
     },
     [](const AuditData& d) {
         EXPECT_EQ(d.strUserName, "");
         EXPECT_EQ(d.strUserNumber, "");
         EXPECT_EQ(d.bSystem, 1);
     }},
    {"NegativeLengthInADriveRecordDropsIt",
     [](AciWriter& w) {
         // D: breaks off at its fourth value of eleven. A record counts only when it is whole, so
         // C: alone is left.
         w.Section(kAuditDrives)
             .Drive("C:", "Fixed", "100", "10", "90")
             .Value("D:", kDriveTag)
             .Values({"L", "Fixed"})
             .Raw(-1, 0);
     },
     [](const AuditData& d) {
         ASSERT_EQ(d.nDrives, 1);
         EXPECT_EQ(d.drives[0].Value(1), "C:");
     }},
    {"HugeLengthInTheExecutablesEndsTheList",
     [](AciWriter& w) {
         // The overlong name can take the bytes that are there, but the file ends before the other
         // seven values, so the second record is not kept.
         w.Section(kAuditExecutables)
             .Software("a.exe", "C:\\APP", kExecutableTag)
             .Raw(0x7ffffff0, kExecutableTag, "b.exe");
     },
     [](const AuditData& d) {
         EXPECT_EQ(d.bExecutables, 1);
         ASSERT_EQ(d.executables.size(), 1u);
         EXPECT_EQ(d.executables[0][0], "a.exe");
     }},
    {"DrivesCutByTheEndOfTheFileKeepTheWholeRecords",
     [](AciWriter& w) {
         // The file ends after two of the eleven values of D:, without an end mark for the list.
         w.Section(kAuditDrives).Drive("C:", "Fixed", "100", "10", "90").Value("D:", kDriveTag);
         w.Value("LABEL");
     },
     [](const AuditData& d) {
         ASSERT_EQ(d.nDrives, 1);
         EXPECT_EQ(d.drives[0].Value(1), "C:");
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, AuditFileDamage, testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuditFile, EveryCutOfAWholeAuditReadsAPartOfIt)
{
    const AuditData whole = Read(FullAudit());
    const std::string bytes = FullAudit().Bytes();
    // Starts at size 0, so cuts inside the header are covered as well as cuts inside each section.
    for (size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        CAuditFileReader reader;
        reader.OpenBytes(bytes.substr(0, size));
        AuditData d;
        reader.ReadAll(d);
        // Checked first because the loop below uses the same index in the whole audit. Records
        // must match in full, as a partly read one may not appear.
        ASSERT_LE(d.drives.size(), whole.drives.size());
        for (size_t i = 0; i < d.drives.size(); ++i)
            EXPECT_EQ(d.drives[i].values, whole.drives[i].values);
        ASSERT_LE(d.executables.size(), whole.executables.size());
        for (size_t i = 0; i < d.executables.size(); ++i)
            EXPECT_EQ(d.executables[i], whole.executables[i]);
        ASSERT_LE(d.dlls.size(), whole.dlls.size());
        // System values are compared by their beginnings, since a cut can fall inside a value:
        // "Reg User" may come out as "Reg ".
        for (size_t i = 0; i < kSystemValues; ++i)
            EXPECT_TRUE(whole.system[i].starts_with(d.system[i]));
    }
}

} // namespace
