// The replacement of small shared files: the rights a new file gets from the umask, the rights
// an old one keeps, files for their owner alone, and the lock that serialises their writers.
#include "SharedFile.h"
#include "IniFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qv::os;

namespace {

// Returns the nine permission bits without the file type. If stat fails, the test is marked as
// failed and the zeroed struct gives 0.
unsigned Mode(const fs::path& path)
{
    struct stat info
    {
    };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// Sets the process's umask for the life of the object.
class ScopedUmask
{
public:
    // umask returns the mask it replaces, which the destructor puts back. The mask belongs to the
    // whole process, so other threads would see it too.
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) { }
    ~ScopedUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST(SharedFileTest, RightsComeFromTheUmaskTheOldFileOrTheOwnerAlone)
{
    struct Case
    {
        const char* name;
        mode_t umask;
        int oldMode; // -1: no file yet
        FileAccess access;
        unsigned expected;
    };
    // A new shared file gets 0666 less the umask: 002 leaves 0664 and 027 leaves 0640. The third
    // case would end as 0644 if the old rights were not carried over. OwnerOnly ignores both and
    // gives 0600.
    const Case cases[] = {
        {"a new file with umask 002 is group-writable", 002, -1, FileAccess::Shared, 0664},
        {"a new file with umask 027 is closed to others", 027, -1, FileAccess::Shared, 0640},
        {"an old file keeps its rights", 022, 0660, FileAccess::Shared, 0660},
        {"a file for its owner is new and private", 002, -1, FileAccess::OwnerOnly, 0600},
        {"a file for its owner is closed again", 002, 0644, FileAccess::OwnerOnly, 0600},
    };
    for (const Case& c : cases) {
        qvtest::TempDir dir;
        const fs::path file = dir / "QVAUDIT.INI";
        if (c.oldMode >= 0) {
            qvtest::WriteFile(file, "old");
            // chmod is not subject to the umask, so the old file has exactly these rights.
            ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        {
            ScopedUmask mask(c.umask);
            ASSERT_TRUE(ReplaceFileAtomically(file, "new", c.access)) << c.name;
        }
        EXPECT_EQ(qvtest::ReadFile(file), "new") << c.name;
        EXPECT_EQ(Mode(file), c.expected) << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << c.name << ": nothing is left beside the file";
    }
}

TEST(SharedFileTest, TwoOpensOfTheLockInOneProcessExcludeEachOther)
{
    qvtest::TempDir dir;
    const fs::path file = dir / "QVAUDIT.INI";
    {
        const FileUpdateLock lock(file);
        ASSERT_TRUE(lock.IsLocked());
        // A lock of the F_OFD kind belongs to the opened file, not to the process, so a second
        // open conflicts even here; a classic F_SETLK lock would be granted. F_OFD_SETLK fails at
        // once instead of waiting.
        const int other = ::open(FileUpdateLock::LockPath(file).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        EXPECT_NE(::fcntl(other, F_OFD_SETLK, &fl), 0) << "the lock is held";
        ::close(other);
    }
    const FileUpdateLock again(file);
    EXPECT_TRUE(again.IsLocked()) << "released when its holder goes";
}

TEST(SharedFileTest, AChangeIsMadeOnWhatTheFileHoldsNow)
{
    qvtest::TempDir dir;
    const fs::path file = dir / "users.txt";
    ASSERT_TRUE(WritePrivateProfileString("S", "First", "1", file));
    // The callback receives the current content, including the earlier write, and returns true to
    // have its change stored.
    ASSERT_TRUE(UpdateFileLocked(file, [](std::string& bytes, bool exists) {
        EXPECT_TRUE(exists);
        bytes += "Second=2\r\n";
        return true;
    }));
    EXPECT_EQ(qvtest::ReadFile(file), "[S]\r\nFirst=1\r\nSecond=2\r\n");
    // Returning false drops the edited bytes, yet the call still succeeds: having nothing to write
    // is no failure.
    EXPECT_TRUE(UpdateFileLocked(file, [](std::string& bytes, bool) {
        bytes = "ignored";
        return false;
    }));
    EXPECT_EQ(qvtest::ReadFile(file), "[S]\r\nFirst=1\r\nSecond=2\r\n") << "nothing to write";
}

} // namespace
