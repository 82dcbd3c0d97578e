// Shows one picture of a record and lets the technician load another, clear it and, on maps,
// mark a point with a double-click.
#pragma once

#include "CDialog.h"
#include "CPicture.h"

class QScrollBar;

// Scroll requests, as the bars report them.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;

class CPictureViewerDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDD = 32005,
        IDC_PATH = 8013,
        IDC_ADD = 3157,
        IDC_CLEAR = 8011,
        IDC_HELP = 10171,
        IDC_FRAME = 8009,
        IDC_VSCROLL = 8007,
        IDC_HSCROLL = 8008,
    };
    enum { kModePicture = 0, kModeUserMap = 1, kModeLocationMap = 2 };

    explicit CPictureViewerDlg(QWidget* parent = nullptr);

    void Setup(int nMode, const QString& strPath, int nMarkerX, int nMarkerY);
    void SetTitle(const QString& strTitle) { m_strTitle = strTitle; }

    bool OnInitDialog() override;
    void OnOK() override;

    void OnAddReplace();
    void OnClear();
    // One scroll request of a bar; nPos is the thumb's position for the thumb requests.
    void OnScroll(QScrollBar* pBar, int nSBCode, int nPos);
    // A double-click at a point in the dialog's client coordinates.
    void OnDoubleClick(const QPoint& point);
    // The first-paint centring on the marker, as the first paint runs it.
    void CenterOnMarker();

    CPicture& Picture() { return m_Picture; }
    bool IsMapMode() const { return m_nMode != kModePicture; }

    QString m_strTitle;
    int m_nMode = kModePicture;
    QString m_strPath;
    int m_nMarkerX = -1;
    int m_nMarkerY = -1;
    int m_bFirstPaint = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QScrollBar* HorzBar() const;
    QScrollBar* VertBar() const;
    QWidget* Frame() const;
    void TakeScrollFromBars();
    // Loads m_strPath (a map with its scroll bars) and shows its stored form.
    void LoadPath();
    void ShowLoadedState();

    CPicture m_Picture;
};
