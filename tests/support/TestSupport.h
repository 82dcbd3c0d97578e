// Helpers shared by every test program: temporary folders, child processes, the build folder.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qvtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }
    std::string str() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable (or, given no value, removes it) for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// The top of the build folder (where generated files and rendered pictures go).
std::filesystem::path BuildDir();

// A child process started from an argument list (never a shell), its standard output and error
// captured together.
struct ProcessResult {
    int exitCode = -1; // the exit status, or 128 + signal number when killed
    std::string output;
};

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return m_pid; }
    ProcessResult Wait();

private:
    int m_pid = -1;
    int m_outFd = -1;
    bool m_waited = false;
};

ProcessResult RunProcess(const std::vector<std::string>& argv);

// Children that run inside the test program itself: the test starts its own executable with
// StartChild(name, args) and the registered function runs in the new process. It returns the
// child's exit code. This gives concurrency tests real processes without extra helper programs.
using ChildMain = std::function<int(const std::vector<std::string>& args)>;
bool RegisterChild(const std::string& name, ChildMain fn);
std::vector<std::string> ChildCommand(const std::string& name, const std::vector<std::string>& args = {});

} // namespace qvtest

#define QV_CHILD_CONCAT2(a, b) a##b
#define QV_CHILD_CONCAT(a, b) QV_CHILD_CONCAT2(a, b)
// QV_TEST_CHILD(name) { ... return 0; } defines a child body; `args` holds its arguments.
#define QV_TEST_CHILD(name)                                                                        \
    static int QV_CHILD_CONCAT(qvChild_, name)(const std::vector<std::string>& args);             \
    static const bool QV_CHILD_CONCAT(qvChildReg_, name) =                                         \
        ::qvtest::RegisterChild(#name, QV_CHILD_CONCAT(qvChild_, name));                           \
    static int QV_CHILD_CONCAT(qvChild_, name)([[maybe_unused]] const std::vector<std::string>& args)
