#include "ViewNaming.h"

#include "CBPROFIL.h"
#include "CViewDefFile.h"
#include "DataMessages.h"
#include "SystemSettings.h"
#include "ViewFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every attempt takes a number that was free a moment ago, so only as many desks as there are
// numbers can beat it; the bound keeps a folder that refuses every link from looping forever.
constexpr int kMaxAttempts = kLastFreeViewNumber + 1;

enum class Created { Yes, Taken, Failed };

// The bytes under a temporary name first, then a hard link to the final name: the link fails
// when the name exists, so the file appears whole or not at all and never over another one.
Created CreateExclusively(const std::string& path, const std::string& bytes)
{
    static int s_nCounter = 0;
    const std::string temporary
        = path + "." + std::to_string(::getpid()) + "." + std::to_string(++s_nCounter) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Created::Failed;
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        ::unlink(temporary.c_str());
        return Created::Failed;
    }
    const int linked = ::link(temporary.c_str(), path.c_str());
    const int error = errno;
    ::unlink(temporary.c_str());
    if (linked == 0)
        return Created::Yes;
    return error == EEXIST ? Created::Taken : Created::Failed;
}

} // namespace

int NextFreeViewNumber(const ViewTreeList& list)
{
    bool used[1000] = {};
    for (const auto& entry : list)
        if (entry && entry->nNumber >= 0 && entry->nNumber <= 999)
            used[entry->nNumber] = true;
    for (int number = 1; number <= kLastFreeViewNumber; ++number)
        if (!used[number])
            return number;
    return kLastFreeViewNumber + 1;
}

ViewTreeList ListViewsOfScope(char scope)
{
    ViewTreeList list;
    CBPROFIL::ListPersonalViews(list, scope == 'G' ? kGlobalViewPrefix : g_szCurTechID);
    // The file name is what a new view must not take again, whatever number its header carries.
    for (auto& entry : list)
        if (entry)
            entry->nNumber = CBPROFIL::ViewNumberFromFileName(entry->szFileName);
    return list;
}

std::string ViewFileNameFor(char scope, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%03d.VEW", scope == 'G' ? kGlobalViewPrefix : g_szCurTechID,
                  number);
    return name;
}

int CreateNewViewFile(CViewDef* view)
{
    const char scope = view->bGlobal ? 'G' : 'P';
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string fileName(view->szFileName);
        const std::string path = ViewFilePath(fileName);
        if (path.empty())
            return 0;
        // Another desk may have written the name in another letter case.
        const Created created = ViewFileExists(fileName)
                                    ? Created::Taken
                                    : CreateExclusively(path, ViewFileImage(*view));
        if (created == Created::Yes)
            return 1;
        if (created == Created::Failed) {
            char text[600];
            std::snprintf(text, sizeof text, "Could not create %s", path.c_str());
            DataMessageBox(text, qv::data::kBoxError);
            return 0;
        }
        const int number = NextFreeViewNumber(ListViewsOfScope(scope));
        if (number > kLastFreeViewNumber) {
            DataMessageBox(kAllViewNumbersInUse, qv::data::kBoxError);
            return 0;
        }
        view->nViewNumber = number;
        std::snprintf(view->szFileName, sizeof view->szFileName, "%s",
                      ViewFileNameFor(scope, number).c_str());
    }
    return 0;
}
