/*
 * Drives dialogs by numeric ids on top of QDialog's widgets and event loop. The Add methods turn
 * dialog units into pixels through Place and enter each control through RegisterItem; the text,
 * check, enable and focus calls then find it by id and do nothing for an id that is not
 * registered. OK and Cancel clicks, accelerators and menu items meet in OnCommand, while EndDialog
 * keeps the value DoModal returns. SetResize needs its control registered first and records the
 * anchors that resizeEvent applies.
 */
#include "CDialog.h"

#include "WindowText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShortcut>
#include <cmath>

namespace {

// The base units of a font: the average width of the letters (rounded the way Windows rounds
// dialog base units) and the line height.
QSize BaseUnits(const QFont& font)
{
    QFontMetrics fm(font);
    int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string holds 52 letters, so width / 26 is twice the average and (n + 1) / 2 rounds it:
    // an advance of 340 gives 13, then 7; 320 gives 12, then 6.
    return QSize((width / 26 + 1) / 2, fm.height());
}

int MulDiv(int a, int b, int c)
{
    // The product is formed in double, so it cannot overflow int, and halves round away from zero:
    // 7 units at a base width of 6 give 42 / 4 = 10.5, so 11.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

CDialog::CDialog(QWidget* parent, int widthDu, int heightDu) : QDialog(parent)
{
    setWindowTitle(AppCaption());
    if (widthDu > 0 && heightDu > 0)
        resize(DuToPixelsX(widthDu), DuToPixelsY(heightDu));
}

CDialog::~CDialog() = default;

bool CDialog::InitDialog()
{
    if (m_initialised)
        return true;
    // Set before the call, so an OnInitDialog that reaches InitDialog again does not recurse.
    m_initialised = true;
    return OnInitDialog();
}

int CDialog::DoModal()
{
    InitDialog();
    // OnInitDialog may already have ended the dialog, and exec would then open it after its end.
    // Nothing here clears m_ended, so a further DoModal returns the stored result without showing
    // the window.
    if (!m_ended)
        QDialog::exec();
    return m_result;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    // Must name QDialog: the virtual done of this class calls EndDialog and would recurse without
    // end.
    QDialog::done(result);
}

bool CDialog::OnInitDialog()
{
    return true;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialog::OnCommand(int id)
{
    // OK and Cancel are taken before the button lookup because RegisterItem ties their clicked
    // signal to OnCommand; clicking them from here would come straight back.
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    if (auto* button = Item<QAbstractButton>(id); button && button->isEnabled()) {
        button->click();
        return true;
    }
    return false;
}

void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    // Esc and closing the window reach reject in QDialog, so an overridden OnCancel handles them
    // too.
    OnCancel();
}

void CDialog::done(int result)
{
    // Every end, QDialog's own included, goes through EndDialog, so DoModal returns its value.
    EndDialog(result);
}

void CDialog::RegisterItem(int id, QWidget* control)
{
    // The control that follows a label with a mnemonic is where the mnemonic leads.
    if (m_pendingBuddy && !qobject_cast<QLabel*>(control)
        && control->focusPolicy() != Qt::NoFocus) {
        m_pendingBuddy->setBuddy(control);
        m_pendingBuddy = nullptr;
    }
    // Several controls may share IDC_STATIC, so none is stored; such a control can still have
    // taken the mnemonic above.
    if (id == IDC_STATIC)
        return;
    // Registering an id again replaces its control but keeps its first place in the order.
    if (m_items.count(id) == 0)
        m_order.push_back(id);
    m_items[id] = control;
    if (control->objectName().isEmpty())
        control->setObjectName(QStringLiteral("id%1").arg(id));
    if (id == IDOK || id == IDCANCEL) {
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
}

QWidget* CDialog::GetDlgItem(int id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

QPushButton* CDialog::AddButton(int id, const QString& text, int x, int y, int cx, int cy,
                                bool isDefault)
{
    auto* button = new QPushButton(text, this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // whichever has the focus instead of the default one.
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    Place(button, x, y, cx, cy);
    RegisterItem(id, button);
    return button;
}

QLabel* CDialog::AddStatic(const QString& text, int x, int y, int cx, int cy, int id)
{
    auto* label = new QLabel(text, this);
    Place(label, x, y, cx, cy);
    RegisterItem(id, label);
    if (text.contains(QRegularExpression(QStringLiteral("&[^&]"))))
        m_pendingBuddy = label;
    return label;
}

void CDialog::Place(QWidget* control, int x, int y, int cx, int cy)
{
    QRect r = MapDialogRect(QRect(x, y, cx, cy));
    // A combo box's height in a template includes its dropped list; the closed box keeps its own.
    if (qobject_cast<QComboBox*>(control))
        r.setHeight(control->sizeHint().height());
    control->setGeometry(r);
}

void CDialog::SetDlgItemText(int id, const QString& text)
{
    if (QWidget* w = GetDlgItem(id))
        qv::ui::SetWindowText(w, text);
}

QString CDialog::GetDlgItemText(int id) const
{
    const QWidget* w = GetDlgItem(id);
    return w ? qv::ui::GetWindowText(w) : QString();
}

void CDialog::SetDlgItemInt(int id, int value)
{
    SetDlgItemText(id, QString::number(value));
}

int CDialog::GetDlgItemInt(int id, bool* ok) const
{
    // Empty, non-numeric or out-of-range text gives 0 with ok set to false, as does an unknown id.
    return GetDlgItemText(id).trimmed().toInt(ok);
}

void CDialog::CheckDlgButton(int id, int check)
{
    // For a button that is not a check box, BST_INDETERMINATE falls to the second branch and
    // checks it.
    if (auto* box = Item<QCheckBox>(id); box && check == BST_INDETERMINATE) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    } else if (auto* button = Item<QAbstractButton>(id)) {
        button->setChecked(check != BST_UNCHECKED);
    }
}

int CDialog::IsDlgButtonChecked(int id) const
{
    // A partly checked box also answers true to isChecked, so this state is asked for first.
    if (auto* box = Item<QCheckBox>(id); box && box->checkState() == Qt::PartiallyChecked)
        return BST_INDETERMINATE;
    auto* button = Item<QAbstractButton>(id);
    return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CDialog::EnableItem(int id, bool enable)
{
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

void CDialog::ShowItem(int id, bool show)
{
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show);
}

void CDialog::FocusItem(int id)
{
    if (QWidget* w = GetDlgItem(id))
        w->setFocus(Qt::OtherFocusReason);
}

int CDialog::DuToPixelsX(int du) const
{
    return MulDiv(du, BaseUnits(font()).width(), 4);
}

int CDialog::DuToPixelsY(int du) const
{
    return MulDiv(du, BaseUnits(font()).height(), 8);
}

QRect CDialog::MapDialogRect(const QRect& du) const
{
    int left = DuToPixelsX(du.left()), top = DuToPixelsY(du.top());
    // The far edges are converted, not the sizes, so touching controls stay touching. At a base
    // width of 6, left 3 and width 3 give edges 5 and 9, and a neighbour at 6 starts at 9;
    // converting the width alone would give 5 and overlap it.
    int right = DuToPixelsX(du.left() + du.width()), bottom = DuToPixelsY(du.top() + du.height());
    return QRect(left, top, right - left, bottom - top);
}

void CDialog::SetResize(int id, QPointF topLeft, QPointF bottomRight)
{
    QWidget* control = GetDlgItem(id);
    if (!control)
        return;
    if (m_anchors.empty()) {
        m_anchorBase = size();
        setMinimumSize(m_anchorBase);
        setSizeGripEnabled(true);
    }
    // The start rectangle is taken at the base size, whatever the size is now.
    QSize delta = size() - m_anchorBase;
    QRect now = control->geometry();
    // Takes back the growth so far: with a base width of 200, a width of 260 now and a fraction of
    // 1, a left edge at 210 is stored as 150.
    QRect start(QPoint(now.left() - qRound(delta.width() * topLeft.x()),
                       now.top() - qRound(delta.height() * topLeft.y())),
                QPoint(now.right() - qRound(delta.width() * bottomRight.x()),
                       now.bottom() - qRound(delta.height() * bottomRight.y())));
    m_anchors.push_back({control, start, topLeft, bottomRight});
}

void CDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_anchors.empty())
        return;
    // Worked out from the base each time, not from the last geometry, so rounding does not add up
    // over many resizes and the base size restores the start layout.
    QSize delta = event->size() - m_anchorBase;
    for (const auto& a : m_anchors) {
        QPoint tl(a.start.left() + qRound(delta.width() * a.topLeft.x()),
                  a.start.top() + qRound(delta.height() * a.topLeft.y()));
        QPoint br(a.start.right() + qRound(delta.width() * a.bottomRight.x()),
                  a.start.bottom() + qRound(delta.height() * a.bottomRight.y()));
        a.control->setGeometry(QRect(tl, br));
    }
}

void CDialog::AddAccelerator(const QKeySequence& key, int commandId)
{
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, commandId] { OnCommand(commandId); });
}

QAction* CDialog::AddMenuCommand(QMenu* menu, const QString& text, int commandId)
{
    QAction* action = menu->addAction(text, this, [this, commandId] { OnCommand(commandId); });
    action->setData(commandId);
    return action;
}
