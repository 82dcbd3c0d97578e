// Small files that several programs rewrite: the mail-password store, the registry store and
// INI files. Real processes write them at once, and a writer dies in the middle of a write;
// afterwards every value that was saved is there and the file reads as it did before the
// death.
#include "CRegistryKey.h"
#include "IniFile.h"
#include "MailPasswordFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QString>

#include <csignal>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kSettingKey
    = "Software\\SRVL Sarvello Software Applications\\Quorvane\\QuorvaneSetting1";

// One kind of shared file, reached the way the programs reach it.
struct StoreKind
{
    const char* name;
    std::function<bool(const fs::path& dir, const std::string& key, const std::string& value)>
        write;
    std::function<std::optional<std::string>(const fs::path& dir, const std::string& key)> read;
    std::function<fs::path(const fs::path& dir)> file;
};

void PrintTo(const StoreKind& kind, std::ostream* out)
{
    *out << kind.name;
}

qv::data::CMailPasswordFile Passwords(const fs::path& dir)
{
    return qv::data::CMailPasswordFile(QString::fromStdString((dir / "config").string()));
}

const std::vector<StoreKind>& StoreKinds()
{
    static const std::vector<StoreKind> kinds {
        {"passwords",
         [](const fs::path& dir, const std::string& key, const std::string& value) {
             return Passwords(dir).Write(key, value);
         },
         [](const fs::path& dir, const std::string& key) { return Passwords(dir).Read(key); },
         [](const fs::path& dir) { return Passwords(dir).FilePath().toStdString(); }},
        {"registry",
         [](const fs::path& dir, const std::string& key, const std::string& value) {
             SetRegistryFolder(dir.string());
             CRegistryKey setting(REGKEY_CREATE);
             return setting.Open(kSettingKey, HKEY_CURRENT_USER, KEY_ALL_ACCESS)
                 && setting.GetValue(key.c_str()).SetString(value.c_str());
         },
         [](const fs::path& dir, const std::string& key) -> std::optional<std::string> {
             SetRegistryFolder(dir.string());
             CRegistryKey setting;
             if (!setting.Open(kSettingKey, HKEY_CURRENT_USER, KEY_READ))
                 return std::nullopt;
             CRegistryValue& value = setting.GetValue(key.c_str());
             if (!value.HasValue())
                 return std::nullopt;
             return std::string(value.GetString());
         },
         [](const fs::path& dir) {
             return dir / "user/SRVL Sarvello Software Applications/Quorvane.reg";
         }},
        {"ini",
         [](const fs::path& dir, const std::string& key, const std::string& value) {
             return qv::os::WritePrivateProfileString("Writers", key, value, dir / "QVAUDIT.INI");
         },
         [](const fs::path& dir, const std::string& key) -> std::optional<std::string> {
             const std::string value
                 = qv::os::GetPrivateProfileString("Writers", key, "\x01", dir / "QVAUDIT.INI");
             if (value == "\x01")
                 return std::nullopt;
             return value;
         },
         [](const fs::path& dir) { return dir / "QVAUDIT.INI"; }},
    };
    return kinds;
}

const StoreKind& Kind(const std::string& name)
{
    for (const StoreKind& kind : StoreKinds()) {
        if (kind.name == name)
            return kind;
    }
    throw std::runtime_error("no store kind " + name);
}

std::string Key(const std::string& writer, int n)
{
    return writer + "-" + std::to_string(n);
}

std::string Value(const std::string& writer, int n)
{
    return "secret " + writer + " " + std::to_string(n) + std::string(20, 'x');
}

// Saves `count` values under keys of its own: kind, folder, writer name, count and, optionally,
// the largest file this process may write: a write past it makes the process SIGKILL itself on
// the spot, in the middle of writing the file.
QV_TEST_CHILD(save_values)
{
    const StoreKind& kind = Kind(args.at(0));
    const fs::path dir = args.at(1);
    const std::string writer = args.at(2);
    const int count = std::stoi(args.at(3));
    if (args.size() > 4) {
        const rlim_t limit = std::stoul(args[4]);
        const rlimit noCore {0, 0};
        const rlimit fileSize {limit, limit};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
    }
    for (int n = 0; n < count; ++n) {
        if (!kind.write(dir, Key(writer, n), Value(writer, n)))
            return 1;
    }
    return 0;
}

class SharedFilesTest : public ::testing::TestWithParam<StoreKind>
{
protected:
    qvtest::TempDir dir;

    std::vector<std::string> Missing(const fs::path& folder, const std::string& writer, int count)
    {
        std::vector<std::string> missing;
        for (int n = 0; n < count; ++n) {
            if (GetParam().read(folder, Key(writer, n)) != Value(writer, n))
                missing.push_back(Key(writer, n));
        }
        return missing;
    }
};

TEST_P(SharedFilesTest, FourProgramsSavingAtOnceLoseNothing)
{
    const int kWriters = 4;
    const int kSaves = 50;
    // New keys make the file grow with every save; changed values of the same length leave its
    // size as it was, so only its content tells one version from the next.
    for (const bool overwrite : {false, true}) {
        const fs::path folder = dir / (overwrite ? "overwrite" : "add");
        fs::create_directories(folder);
        if (overwrite) {
            for (int w = 0; w < kWriters; ++w) {
                for (int n = 0; n < kSaves; ++n) {
                    std::string old = Value("w" + std::to_string(w), n);
                    old[0] = 'S';
                    ASSERT_TRUE(GetParam().write(folder, Key("w" + std::to_string(w), n), old));
                }
            }
        }
        std::vector<std::unique_ptr<qvtest::ChildProcess>> children;
        for (int w = 0; w < kWriters; ++w)
            children.push_back(std::make_unique<qvtest::ChildProcess>(
                qvtest::ChildCommand("save_values",
                                     {GetParam().name, folder.string(), "w" + std::to_string(w),
                                      std::to_string(kSaves)})));
        for (auto& child : children) {
            const qvtest::ProcessResult result = child->Wait();
            EXPECT_EQ(result.exitCode, 0) << result.output;
        }
        size_t missing = 0;
        for (int w = 0; w < kWriters; ++w) {
            const std::vector<std::string> lost = Missing(folder, "w" + std::to_string(w), kSaves);
            missing += lost.size();
            EXPECT_TRUE(lost.empty()) << "writer " << w << " lost " << lost.size() << ", first "
                                      << (lost.empty() ? "" : lost.front());
        }
        EXPECT_EQ(missing, 0u) << "of " << kWriters * kSaves
                               << (overwrite ? " changed values" : " new keys");
    }
}

TEST_P(SharedFilesTest, AWriterKilledHalfWayLeavesTheFileAsItWas)
{
    const StoreKind& kind = GetParam();
    const int kBefore = 200;
    for (int n = 0; n < kBefore; ++n)
        ASSERT_TRUE(kind.write(dir.path(), Key("old", n), Value("old", n)));
    const fs::path file = kind.file(dir.path());
    const std::string before = qvtest::ReadFile(file);
    ASSERT_GT(before.size(), 4096u);

    // The child may write no file beyond 4 KiB: its first write of the whole store kills it.
    qvtest::ChildProcess child(
        qvtest::ChildCommand("save_values", {kind.name, dir.str(), "dead", "1", "4096"}));
    const qvtest::ProcessResult result = child.Wait();
    EXPECT_EQ(result.exitCode, 128 + SIGKILL) << result.output;

    EXPECT_EQ(qvtest::ReadFile(file), before);
    EXPECT_TRUE(Missing(dir.path(), "old", kBefore).empty());
    EXPECT_EQ(kind.read(dir.path(), Key("dead", 0)), std::nullopt);

    // Nothing stays locked, and the next write keeps everything.
    ASSERT_TRUE(kind.write(dir.path(), Key("new", 0), Value("new", 0)));
    EXPECT_TRUE(Missing(dir.path(), "old", kBefore).empty());
    EXPECT_EQ(kind.read(dir.path(), Key("new", 0)), Value("new", 0));
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedFilesTest, ::testing::ValuesIn(StoreKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MailPasswordFileTest, AHalfWrittenFileBesideTheStoreIsNeverReadAsIt)
{
    qvtest::TempDir dir;
    qv::data::CMailPasswordFile passwords(QString::fromStdString((dir / "config").string()));
    ASSERT_TRUE(passwords.Write("smtp", "first"));
    const fs::path store = passwords.FilePath().toStdString();
    // What a writer killed before its rename leaves: a new file that stops in the middle of a line.
    const std::string whole = qvtest::ReadFile(store);
    qvtest::WriteFile(store.parent_path() / ".mailpasswords.99999.0",
                      whole.substr(0, whole.size() / 2));
    EXPECT_EQ(passwords.Read("smtp"), "first");
    ASSERT_TRUE(passwords.Write("pop3", "second"));
    EXPECT_EQ(passwords.Read("smtp"), "first");
    EXPECT_EQ(passwords.Read("pop3"), "second");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(store.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
