/*
 * Gives tests scoped folders and environment variables, whole-file access and real child
 * processes. Child functions register by name during static initialization, before main runs.
 * ChildCommand then builds a command line that starts this executable again, ChildProcess forks
 * and executes it, and in the new process RunChildIfAsked finds the function by name and returns
 * its exit code.
 */
#include "TestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qvtest {

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the pattern afterwards holds the real folder
    // name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which would end the program from a
    // destructor.
    fs::remove_all(m_path, ec);
}

// Only the pointer to the name is kept, so the name must outlive this object, as a literal does.
// The old value is copied because setenv may invalidate what getenv returned.
ScopedEnv::ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name)
{
    if (const char* old = std::getenv(name))
        m_old = old;
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

fs::path BuildDir()
{
    if (const char* dir = std::getenv("QV_TEST_BINARY_DIR"))
        return dir;
    return QV_BUILD_DIR;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    int fds[2];
    // O_CLOEXEC closes both pipe ends at exec; the copies dup2 makes below lack the flag and stay
    // open as the child's output.
    if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot start a child process");
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit skips exit handlers and buffered output inherited from the parent.
        _exit(127);
    }
    // Without this the parent itself would hold a write end, and Wait would never see the end of
    // the output.
    close(fds[1]);
    m_outFd = fds[0];
}

ChildProcess::~ChildProcess()
{
    if (!m_waited && m_pid > 0) {
        // Killed first, since Wait would otherwise block for as long as the child runs; Wait then
        // reaps it.
        kill(m_pid, SIGKILL);
        Wait();
    }
}

ProcessResult ChildProcess::Wait()
{
    ProcessResult result;
    // Only the first call gets the result; later ones return exit code -1 and no output.
    if (m_waited)
        return result;
    char buf[4096];
    // The output is drained before waitpid, because a child that fills the pipe blocks until
    // someone reads. The end comes when the last copy of the write end closes, including copies
    // held by the child's own children.
    for (;;) {
        ssize_t n = read(m_outFd, buf, sizeof buf);
        if (n > 0)
            result.output.append(buf, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(m_outFd);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_waited = true;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    return result;
}

ProcessResult RunProcess(const std::vector<std::string>& argv)
{
    ChildProcess child(argv);
    return child.Wait();
}

static std::map<std::string, ChildMain>& Children()
{
    // Built on first use, so registration works in whatever order the source files' static objects
    // are initialized.
    static std::map<std::string, ChildMain> children;
    return children;
}

bool RegisterChild(const std::string& name, ChildMain fn)
{
    Children()[name] = std::move(fn);
    return true;
}

std::vector<std::string> ChildCommand(const std::string& name, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{fs::read_symlink("/proc/self/exe").string(), "--qv-child", name};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Called from the test main: runs a registered child when asked to, else returns -1.
void FixTestEnvironment()
{
    // The tests' own fonts, the C locale and Qt's defaults, whatever desktop the machine has;
    // every program a test starts inherits them.
    ::setenv("FONTCONFIG_FILE", QV_FONTCONFIG_FILE, 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::unsetenv("LANGUAGE");
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        ::unsetenv(name);
}

int RunChildIfAsked(int argc, char** argv)
{
    // For "--qv-child echo_args one two" the function receives just "one" and "two".
    if (argc < 3 || std::strcmp(argv[1], "--qv-child") != 0)
        return -1;
    auto it = Children().find(argv[2]);
    if (it == Children().end())
        return 126;
    return it->second(std::vector<std::string>(argv + 3, argv + argc));
}

} // namespace qvtest
