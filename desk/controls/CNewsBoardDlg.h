// The supervisor's news board: NEWS.RTF of the data directory, shown once after every change
// and on demand.
#pragma once

#include "CDialog.h"

#include <cstdint>
#include <optional>
#include <string>

class CRtfEditCtrl;

class CNewsBoardDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int IDC_NEWS_TEXT = 9199;
    static constexpr int IDC_NEWS_HELP = 10171;
    static constexpr size_t kMaxNewsBytes = 64000;

    explicit CNewsBoardDlg(QWidget* parent = nullptr);

    // 1 when NEWS.RTF is newer than the time the profile keeps, which then takes the file's.
    int HasNewNews();
    bool OnInitDialog() override;
    bool OnCommand(int id) override;

    // The last-write time of a file as a 64-bit file time (100 ns since 1601).
    static std::optional<uint64_t> FileTime(const std::string& path);

private:
    std::string NewsPath() const;

    CRtfEditCtrl* m_pText;
};
