// qvtool audit: an audit file's sections as the viewer's pages show them, or a clean error.
#include "AciWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

bool Has(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

TEST(QvtoolAudit, PrintsEachSectionAsThePagesShowIt)
{
    qvtest::TempDir dir;
    // The name is stored with one byte for each accented letter, E9 and F4. The output below must
    // carry the same letters as UTF-8, C3 A9 and C3 B4.
    AciWriter w = FullAudit("J\xE9r\xF4me", "000042");
    // Small sizes make the rounding visible: 512 of 1536 bytes is 33.33%, and 1024 of 1536 is
    // 66.666..., which is cut to 66.66% and not rounded up. The remote drive's text shows as 0
    // bytes in the list but unchanged as its total size.
    w.Section(kAuditDrives)
        .Drive("C:", "Fixed", "1536", "512", "1024")
        .Drive("N:", "Remote", kIncorrectReportText, "0", "0")
        .Raw(0, 0);
    w.Save(dir / "000042.aci");
    const auto run = qvtest::RunProcess({QV_QVTOOL, "audit", (dir / "000042.aci").string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    for (const char* line : {
             "  Current User: J\xC3\xA9r\xC3\xB4me\n",
             "  User Number: 000042\n",
             "  Last Audit Date/Time: 12/17/2026 09:30\n",
             "  Computer Name: PC-42\n",
             "  Audit Run Time: 20261217 0930\n",
             "  Physical\t512 MB\t128 MB\t75.00%\t25.00%\n",
             "  C:\tLABEL\tFixed\t1.50 kb\t33.33%\t66.66%\n",
             "  N:\tLABEL\tRemote\t0 bytes\t\t\n",
             "  Total Used: 512 bytes\n",
             "  Total Size: Incorrect report from Windows\n",
             "  IP Address: 10.0.0.42\n",
             " Executables\n  C:\\APP\n    a.exe\t1024\t2026-01-02\t1.0\tC:\\APP\\a.exe\n",
             " Dlls\n  C:\\SYS\n    c.dll\t",
         })
        EXPECT_TRUE(Has(out, line)) << "missing: " << line << "\nin:\n" << out;
}

TEST(QvtoolAudit, LeavesOutAbsentSectionsAndNamesFilesItCannotRead)
{
    qvtest::TempDir dir;
    AciWriter w = FullAudit();
    // Two ways for a section to be absent: an offset of 0, and one of 1073741824, far past the end
    // of this small file. Both must drop the heading too, not just the values.
    w.Offset(kAuditSystem, 0);
    w.Offset(kAuditNetwork, 1 << 30);
    w.Save(dir / "a.aci");
    const auto run = qvtest::RunProcess(
        {QV_QVTOOL, "audit", (dir / "missing.aci").string(), (dir / "a.aci").string()});
    // One unreadable file makes the exit code 1, yet the readable file after it is still printed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Has(run.output, "qvtool audit: cannot read " + (dir / "missing.aci").string()));
    EXPECT_TRUE(Has(run.output, "Memory Information"));
    EXPECT_FALSE(Has(run.output, "System Information"));
    EXPECT_FALSE(Has(run.output, "Network Information"));
}

} // namespace
