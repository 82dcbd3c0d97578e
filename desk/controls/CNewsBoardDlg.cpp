/*
 * Shows the news file and remembers in the technician profile which version was seen. HasNewNews
 * and OnInitDialog both compute the file's last-write time and store it, so a file counts as new
 * until either has run. The stored time is split into two 32-bit halves, joined again for the
 * comparison.
 */
#include "CNewsBoardDlg.h"

#include "CDeskWindowHelpers.h"
#include "CRtfEditCtrl.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "Paths.h"
#include "TechProfile.h"

#include <QDateTime>
#include <QFileInfo>

#include <fstream>

namespace {

// 134774 days of 86400000 ms each.
constexpr int64_t kFileTimeEpochMs = 11644473600000; // 1601-01-01 to 1970-01-01

uint64_t StoredNewsTime()
{
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined.
    return static_cast<uint64_t>(g_pTechProfile->dwNewsTimeHigh) << 32
        | g_pTechProfile->dwNewsTimeLow;
}

void StoreNewsTime(uint64_t time)
{
    g_pTechProfile->dwNewsTimeLow = static_cast<uint32_t>(time);
    g_pTechProfile->dwNewsTimeHigh = static_cast<uint32_t>(time >> 32);
}

} // namespace

CNewsBoardDlg::CNewsBoardDlg(QWidget* parent) : CDialog(parent, 320, 245)
{
    setObjectName(QStringLiteral("NewsBoardDlg"));
    setWindowTitle(QStringLiteral("Quorvane NewsBoard"));
    m_pText = AddControl<CRtfEditCtrl>(IDC_NEWS_TEXT, 5, 5, 310, 215);
    AddButton(IDOK, QStringLiteral("OK"), 209, 226, 50, 14, true);
    AddButton(IDC_NEWS_HELP, QStringLiteral("Help"), 265, 226, 50, 14);
}

std::string CNewsBoardDlg::NewsPath() const
{
    char path[260] = "NEWS.RTF";
    MakeDataPath(path);
    const auto found = qv::os::FindExisting(qv::os::HostPath(path));
    return found ? found->string() : std::string();
}

std::optional<uint64_t> CNewsBoardDlg::FileTime(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !info.isFile())
        return std::nullopt;
    const int64_t ms = info.lastModified().toMSecsSinceEpoch() + kFileTimeEpochMs;
    // One millisecond is 10000 units of 100 ns, so 1970-01-01 gives 116444736000000000.
    return static_cast<uint64_t>(ms) * 10000;
}

// Asking marks the news as seen: a second call for an unchanged file returns 0. Without a file or
// a profile the answer is 0 too.
int CNewsBoardDlg::HasNewNews()
{
    const auto time = FileTime(NewsPath());
    if (!time || !g_pTechProfile || *time <= StoredNewsTime())
        return 0;
    StoreNewsTime(*time);
    return 1;
}

bool CNewsBoardDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::string path = NewsPath();
    const auto time = FileTime(path);
    std::ifstream file(path, std::ios::binary);
    if (!time || !file) {
        EndDialog(IDCANCEL);
        return false;
    }
    // Without a profile the news is still shown, just not remembered.
    if (g_pTechProfile)
        StoreNewsTime(*time);
    // Text beyond kMaxNewsBytes is cut off; a shorter file shrinks the buffer to the bytes read.
    std::string text(kMaxNewsBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(file.gcount()));
    m_pText->StreamFromString(std::move(text));
    SetResize(IDC_NEWS_TEXT, {0, 0}, {1, 1});
    SetResize(IDOK, {1, 1}, {1, 1});
    SetResize(IDC_NEWS_HELP, {1, 1}, {1, 1});
    return true;
}

bool CNewsBoardDlg::OnCommand(int id)
{
    if (id == IDC_NEWS_HELP) {
        ShowHelpTopic(this, kHelpContext, 15100);
        return true;
    }
    return CDialog::OnCommand(id);
}
