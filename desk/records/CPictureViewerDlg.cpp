/*
 * Shows a picture in a dialog and keeps the scroll bars, the scroll position held in m_Picture and
 * the marked point in step. Setup stores the mode, path and marker, OnInitDialog loads the
 * picture, and paintEvent draws it: a map unscaled, a plain picture fitted to the frame. Scroll
 * requests and resizes change the bars first and then copy their values into m_Picture, from which
 * the map is drawn. Setup has to run before OnInitDialog, because the mode decides whether the
 * bars take part. OnOK hands the marker back in the dialog's own fields.
 */
#include "CPictureViewerDlg.h"

#include "CAttachmentOptionsDlg.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

CPictureViewerDlg::CPictureViewerDlg(QWidget* parent) : CDialog(parent, 320, 250)
{
    setObjectName(QStringLiteral("CPictureViewerDlg"));
    setSizeGripEnabled(true);
    auto* path = AddControl<QLineEdit>(IDC_PATH, 7, 8, 200, 12);
    path->setReadOnly(true);
    AddButton(IDC_ADD, QStringLiteral("Add"), 212, 7, 48, 14);
    AddButton(IDC_CLEAR, QStringLiteral("Clear"), 263, 7, 48, 14);
    auto* frame = AddControl<QWidget>(IDC_FRAME, 7, 26, 292, 190);
    // The frame stays hidden: it only lends its rectangle, and paintEvent draws the picture on the
    // dialog itself.
    frame->hide();
    auto* vert = new QScrollBar(Qt::Vertical, this);
    Place(vert, 300, 26, 10, 190);
    RegisterItem(IDC_VSCROLL, vert);
    auto* horz = new QScrollBar(Qt::Horizontal, this);
    Place(horz, 7, 217, 292, 10);
    RegisterItem(IDC_HSCROLL, horz);
    AddButton(IDOK, QStringLiteral("OK"), 155, 232, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 208, 232, 50, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 261, 232, 50, 14);

    connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, [this] { OnAddReplace(); });
    connect(Item<QPushButton>(IDC_CLEAR), &QPushButton::clicked, this, [this] { OnClear(); });
    for (QScrollBar* bar : {horz, vert}) {
        // The bar has already moved by its own step; the rule of this dialog replaces that.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
            // Qt's slider actions become the SB_ codes OnScroll works with; an action without a
            // match becomes SB_ENDSCROLL and is dropped below.
            const int code = action == QAbstractSlider::SliderSingleStepSub ? SB_LINEUP
                : action == QAbstractSlider::SliderSingleStepAdd            ? SB_LINEDOWN
                : action == QAbstractSlider::SliderPageStepSub              ? SB_PAGEUP
                : action == QAbstractSlider::SliderPageStepAdd              ? SB_PAGEDOWN
                : action == QAbstractSlider::SliderToMinimum                ? SB_TOP
                : action == QAbstractSlider::SliderToMaximum                ? SB_BOTTOM
                : action == QAbstractSlider::SliderMove                     ? SB_THUMBTRACK
                                                                            : SB_ENDSCROLL;
            if (code == SB_THUMBTRACK)
                OnScroll(bar, code, bar->sliderPosition());
            else if (code != SB_ENDSCROLL) {
                // Qt emits actionTriggered after moving the slider position but before changing
                // the value, so value() is still the old position. Putting the slider back lets
                // OnScroll apply its own step: from 50 in a range of 0 to 200, a line down ends at
                // 60. The slider must end on the new value, because Qt copies the slider position
                // into the value once this handler returns.
                const int before = bar->value();
                bar->setSliderPosition(before);
                OnScroll(bar, code, before);
                bar->setSliderPosition(bar->value());
            }
        });
        // Releasing the thumb sends the final position again, this time with a redraw.
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, bar] { OnScroll(bar, SB_THUMBPOSITION, bar->sliderPosition()); });
    }
}

QScrollBar* CPictureViewerDlg::HorzBar() const
{
    return Item<QScrollBar>(IDC_HSCROLL);
}

QScrollBar* CPictureViewerDlg::VertBar() const
{
    return Item<QScrollBar>(IDC_VSCROLL);
}

QWidget* CPictureViewerDlg::Frame() const
{
    return GetDlgItem(IDC_FRAME);
}

void CPictureViewerDlg::Setup(int nMode, const QString& strPath, int nMarkerX, int nMarkerY)
{
    // The marker goes straight into m_Picture; the dialog's own m_nMarkerX and m_nMarkerY are not
    // touched until OnOK.
    m_nMode = nMode;
    m_strPath = strPath;
    m_Picture.m_nMarkerX = nMarkerX;
    m_Picture.m_nMarkerY = nMarkerY;
}

bool CPictureViewerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetResize(IDC_PATH, ANCHOR_TOPLEFT, ANCHOR_TOPRIGHT);
    SetResize(IDC_ADD, ANCHOR_TOPRIGHT, ANCHOR_TOPRIGHT);
    SetResize(IDC_CLEAR, ANCHOR_TOPRIGHT, ANCHOR_TOPRIGHT);
    SetResize(IDOK, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    SetResize(IDCANCEL, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    SetResize(IDC_HELP, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    SetResize(IDC_FRAME, ANCHOR_TOPLEFT, ANCHOR_BOTTOMRIGHT);
    // The bars are anchored in map mode alone, since a plain picture hides them. A title given
    // through SetTitle wins; the defaults fill an empty one.
    if (IsMapMode()) {
        SetResize(IDC_VSCROLL, ANCHOR_TOPRIGHT, ANCHOR_BOTTOMRIGHT);
        SetResize(IDC_HSCROLL, ANCHOR_BOTTOMLEFT, ANCHOR_BOTTOMRIGHT);
        if (m_strTitle.isEmpty())
            m_strTitle = m_nMode == kModeUserMap ? QStringLiteral("User Map")
                                                 : QStringLiteral("Location Map");
    } else {
        HorzBar()->hide();
        VertBar()->hide();
        if (m_strTitle.isEmpty())
            m_strTitle = QStringLiteral("User Picture");
    }
    LoadPath();
    setWindowTitle(m_strTitle);
    ShowLoadedState();
    return true;
}

void CPictureViewerDlg::LoadPath()
{
    // Only a map scrolls; a picture is scaled into the frame.
    const bool map = IsMapMode();
    m_Picture.Load(this, m_strPath, Frame(), map ? HorzBar() : nullptr, map ? VertBar() : nullptr,
                   1);
    // The path is shown whether or not the load succeeded.
    SetDlgItemText(IDC_PATH, CPicture::ToStoredPath(m_strPath));
}

void CPictureViewerDlg::ShowLoadedState()
{
    const bool loaded = m_Picture.IsLoaded();
    SetDlgItemText(IDC_ADD, loaded ? QStringLiteral("Replace") : QStringLiteral("Add"));
    EnableItem(IDC_CLEAR, loaded);
}

void CPictureViewerDlg::CenterOnMarker()
{
    const QRect frame = CPicture::FrameRect(this, Frame());
    // Puts the marker in the middle of the frame, within the bar's range. Marker 500 in a frame of
    // 300 gives 350; with a limit of 200 that becomes 199. A missing marker (-1) gives 0.
    auto centred = [](int marker, int frameSize, int limit) {
        int position = std::max(marker - frameSize / 2, 0);
        if (position > limit)
            position = limit - 1;
        return position;
    };
    const int h = centred(m_Picture.m_nMarkerX, frame.width(), HorzBar()->maximum());
    const int v = centred(m_Picture.m_nMarkerY, frame.height(), VertBar()->maximum());
    HorzBar()->setValue(h);
    VertBar()->setValue(v);
    m_Picture.m_nScrollX = h;
    m_Picture.m_nScrollY = v;
    // Cleared here and nowhere else, so later paints keep the position the user scrolled to.
    m_bFirstPaint = 0;
}

void CPictureViewerDlg::paintEvent(QPaintEvent* event)
{
    if (m_Picture.IsLoaded()) {
        QPainter painter(this);
        if (IsMapMode()) {
            // The centring waits for a paint with a loaded picture, because it depends on the
            // frame's size and the bars' maximums, which a resize can change.
            if (m_bFirstPaint)
                CenterOnMarker();
            // A hidden bar has the maximum -1, for which CenterOnMarker stores -2 (0 is over the
            // limit, so -1 - 1). Drawing has to start at 0.
            m_Picture.m_nScrollX = std::max(m_Picture.m_nScrollX, 0);
            m_Picture.m_nScrollY = std::max(m_Picture.m_nScrollY, 0);
            m_Picture.PaintCrop(this, &painter, Frame());
        } else {
            m_Picture.Paint(this, &painter, Frame());
        }
    }
    CDialog::paintEvent(event);
}

void CPictureViewerDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    if (!m_Picture.IsLoaded())
        return;
    update();
    if (IsMapMode()) {
        m_Picture.UpdateScrollBars(this, Frame(), HorzBar(), VertBar());
        // New ranges can move a bar's value, so the scroll position is read back after the update.
        TakeScrollFromBars();
    }
}

void CPictureViewerDlg::TakeScrollFromBars()
{
    m_Picture.m_nScrollX = std::max(HorzBar()->value(), 0);
    m_Picture.m_nScrollY = std::max(VertBar()->value(), 0);
}

// Works out the new position from the request, lets the bar clamp it, and takes the clamped value
// as the picture's scroll position. The steps may therefore overshoot: a line up from 4 asks for
// -6 and ends at the minimum, 0.
void CPictureViewerDlg::OnScroll(QScrollBar* pBar, int nSBCode, int nPos)
{
    const int min = pBar->minimum();
    const int limit = pBar->maximum();
    int position = pBar->value();
    bool repaint = true;
    switch (nSBCode) {
    case SB_LINEUP:
        if (position > min)
            position -= 10;
        break;
    case SB_LINEDOWN:
        if (position < limit)
            position += 10;
        break;
    case SB_PAGEUP:
        // A page is a fifth of the bar's maximum, not of the frame: with a maximum of 500 it moves
        // by 100.
        if (position > min)
            position -= limit / 5;
        break;
    case SB_PAGEDOWN:
        if (position < limit)
            position += limit / 5;
        break;
    case SB_THUMBPOSITION:
        position = nPos;
        break;
    case SB_THUMBTRACK:
        position = nPos;
        // While the thumb is tracked the scroll position follows, but no redraw is asked for; the
        // release does that through SB_THUMBPOSITION.
        repaint = false;
        break;
    case SB_TOP:
        position = min;
        break;
    case SB_BOTTOM:
        position = limit;
        break;
    default:
        repaint = false;
        break;
    }
    pBar->setValue(position);
    if (repaint && m_Picture.IsLoaded())
        m_Picture.InvalidateFrame(Frame());
    TakeScrollFromBars();
}

void CPictureViewerDlg::OnDoubleClick(const QPoint& point)
{
    if (!IsMapMode())
        return;
    const QRect frame = CPicture::FrameRect(this, Frame());
    // A border 4 pixels wide inside the frame takes no mark. The right and bottom bounds are
    // exclusive.
    const QRect inner = frame.adjusted(4, 4, -4, -4);
    const int x = point.x(), y = point.y();
    if (x < inner.left() || x >= inner.left() + inner.width() || y < inner.top()
        || y >= inner.top() + inner.height())
        return;
    // A picture smaller than the frame leaves empty space that cannot be marked. With nothing
    // loaded both sizes are 0, so the click ends here too.
    if (x - frame.left() > m_Picture.Width() || y - frame.top() > m_Picture.Height())
        return;
    // A hidden bar sits at -1; the picture is drawn from 0 then, so the mark counts from 0 too.
    m_Picture.m_nMarkerX = x - frame.left() - 4 + std::max(HorzBar()->value(), 0);
    // Turns the click into picture coordinates. With the frame's top at 30, a click at 74 and a
    // scroll position of 100, the mark is 74 - 30 - 4 + 100 = 140.
    m_Picture.m_nMarkerY = y - frame.top() - 4 + std::max(VertBar()->value(), 0);
    if (m_Picture.IsLoaded())
        m_Picture.InvalidateFrame(Frame());
}

void CPictureViewerDlg::mouseDoubleClickEvent(QMouseEvent* event)
{
    OnDoubleClick(event->position().toPoint());
    CDialog::mouseDoubleClickEvent(event);
}

void CPictureViewerDlg::OnClear()
{
    if (!m_Picture.IsLoaded())
        return;
    // The marker belongs to the picture being dropped; a picture loaded next must not inherit it.
    m_Picture.m_nMarkerX = -1;
    m_Picture.m_nMarkerY = -1;
    for (QScrollBar* bar : {HorzBar(), VertBar()}) {
        bar->setRange(-1, -1);
        bar->hide();
    }
    // Freed before the frame is invalidated, as paintEvent draws nothing once no picture is
    // loaded.
    m_Picture.Free();
    m_Picture.m_nScrollX = -1;
    m_Picture.m_nScrollY = -1;
    m_strPath.clear();
    m_Picture.InvalidateFrame(Frame());
    SetDlgItemText(IDC_PATH, QString());
    ShowLoadedState();
}

void CPictureViewerDlg::OnAddReplace()
{
    CAttachmentOptionsDlg chooser(this);
    chooser.m_nMode = CAttachmentOptionsDlg::kModePictures;
    const QString chosen = chooser.ChooseFile();
    if (chosen.isEmpty())
        return;
    // Load keeps the old picture when it fails, so that picture is cleared first; otherwise it
    // would stay on screen under the new path. OnClear has also reset the buttons, which is why a
    // failed load needs no further update.
    if (m_Picture.IsLoaded())
        OnClear();
    m_strPath = chosen;
    LoadPath();
    if (m_Picture.IsLoaded())
        ShowLoadedState();
}

void CPictureViewerDlg::OnOK()
{
    // Callers read the marker from these fields after IDOK. Unlike them, m_strPath already changes
    // when Add or Clear runs.
    m_nMarkerX = m_Picture.m_nMarkerX;
    m_nMarkerY = m_Picture.m_nMarkerY;
    EndDialog(IDOK);
}
