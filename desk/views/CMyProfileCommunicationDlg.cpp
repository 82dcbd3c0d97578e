/*
 * Moves the mail settings between the profile and the page, keeps the boxes enabled or disabled to
 * match three switches, and tries the settings out. Two tables pair controls with profile fields,
 * and OnInitDialog, Load and Store walk them, so a field added there is limited, shown and saved
 * without further code. The switches depend on each other: the e-mail box governs the server
 * boxes, the authentication box the SMTP user and password, and a ticked default-mail box disables
 * them all. OnTest feeds the page's current text to a mail session of its own and leaves the
 * profile untouched.
 */
#include "CMyProfileCommunicationDlg.h"

#include "CMailSession.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "ProfileMail.h"
#include "TechProfile.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;
using Dlg = CMyProfileCommunicationDlg;

// One less than the 50 bytes of the profile's text fields, which leaves room for the closing zero.
constexpr int kTextLimit = 49;
constexpr int kPortDigits = 5;
constexpr int kTimeoutDigits = 3;

// The profile's text fields and their boxes.
struct TextBox
{
    int id;
    char (TechProfile::*field)[50];
};
// The member pointers take fields of exactly 50 chars, so a field of another size does not compile
// here.
const TextBox kTextBoxes[] = {
    {Dlg::IDC_SMTP_SERVER, &TechProfile::szSmtpServer},
    {Dlg::IDC_AUTHOR, &TechProfile::szSenderName},
    {Dlg::IDC_SENDER, &TechProfile::szSenderAddress},
    {Dlg::IDC_SMTP_USER, &TechProfile::szSmtpUser},
    {Dlg::IDC_SMTP_PASSWORD, &TechProfile::szSmtpPassword},
    {Dlg::IDC_POP3_SERVER, &TechProfile::szPop3Server},
    {Dlg::IDC_POP3_USER, &TechProfile::szPop3User},
    {Dlg::IDC_POP3_PASSWORD, &TechProfile::szPop3Password},
};

struct NumberBox
{
    int id;
    int spin;
    int32_t TechProfile::*field;
    int digits;
};
// The digit count sets three things: the length of the box, the validator's upper bound, and the
// highest value the arrows reach.
const NumberBox kNumberBoxes[] = {
    {Dlg::IDC_SMTP_PORT, Dlg::IDC_SMTP_PORT_SPIN, &TechProfile::nSmtpPort, kPortDigits},
    {Dlg::IDC_SMTP_TIMEOUT, Dlg::IDC_SMTP_TIMEOUT_SPIN, &TechProfile::nSmtpTimeout, kTimeoutDigits},
    {Dlg::IDC_POP3_PORT, Dlg::IDC_POP3_PORT_SPIN, &TechProfile::nPop3Port, kPortDigits},
    {Dlg::IDC_POP3_TIMEOUT, Dlg::IDC_POP3_TIMEOUT_SPIN, &TechProfile::nPop3Timeout, kTimeoutDigits},
};

// The boxes the e-mail switches enable and disable, spin buttons included; the SMTP user and
// password follow the authentication box besides.
const int kServerBoxes[] = {
    Dlg::IDC_SMTP_SERVER,       Dlg::IDC_SMTP_PORT, Dlg::IDC_SMTP_PORT_SPIN, Dlg::IDC_SMTP_TIMEOUT,
    Dlg::IDC_SMTP_TIMEOUT_SPIN, Dlg::IDC_AUTHOR,    Dlg::IDC_SENDER,         Dlg::IDC_SMTP_AUTH,
    Dlg::IDC_POP3_SERVER,       Dlg::IDC_POP3_PORT, Dlg::IDC_POP3_PORT_SPIN, Dlg::IDC_POP3_TIMEOUT,
    Dlg::IDC_POP3_TIMEOUT_SPIN, Dlg::IDC_POP3_USER, Dlg::IDC_POP3_PASSWORD,  Dlg::IDC_TEST,
};

// Up and down arrows beside a number box, stepping its value within the box's digits.
QWidget* MakeSpin(QWidget* parent, QLineEdit* buddy, int digits)
{
    // The widget belongs to parent and the arrows to the widget, so Qt deletes them with the page.
    auto* spin = new QWidget(parent);
    auto* layout = new QVBoxLayout(spin);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Builds the largest number of that many digits: for 3 digits, 1 grows to 1000 and the
    // decrement leaves 999; for 5 digits it ends at 99999.
    int maximum = 1;
    for (int i = 0; i < digits; ++i)
        maximum *= 10;
    --maximum;
    for (const auto& [arrow, step] : {std::pair {Qt::UpArrow, 1}, std::pair {Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(spin);
        button->setArrowType(arrow);
        // Holding an arrow down repeats its clicked signal, so the value keeps stepping.
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        // With buddy as the context object the connection ends when the edit box is destroyed, so
        // the captured pointer is not used after that.
        QObject::connect(button, &QToolButton::clicked, buddy, [buddy, step, maximum] {
            // Empty or unreadable text counts as 0: Up then gives 1, and Down gives -1, which is
            // clamped to 0. At the maximum, Up changes nothing.
            const int value = std::clamp(buddy->text().toInt() + step, 0, maximum);
            buddy->setText(QString::number(value));
        });
    }
    return spin;
}

} // namespace

CMyProfileCommunicationDlg::CMyProfileCommunicationDlg(QWidget* parent)
    : CMyProfilePage(IDD, QStringLiteral("Communications"), parent)
{
    AddControl<QCheckBox>(IDC_USE_EMAIL, 6, 4, 120, 10)
        ->setText(QStringLiteral("Use Email interface"));

    AddControl<QGroupBox>(IDC_STATIC, 6, 16, 156, 128)->setTitle(QStringLiteral("SMTP"));
    AddStatic(QStringLiteral("Server Address"), 12, 28, 58, 8);
    AddControl<QLineEdit>(IDC_SMTP_SERVER, 72, 26, 84, 12);
    AddStatic(QStringLiteral("Server Port"), 12, 42, 58, 8);
    AddControl<QLineEdit>(IDC_SMTP_PORT, 72, 40, 30, 12);
    AddStatic(QStringLiteral("Timeout (sec)"), 12, 56, 58, 8);
    AddControl<QLineEdit>(IDC_SMTP_TIMEOUT, 72, 54, 30, 12);
    AddControl<QGroupBox>(IDC_STATIC, 10, 68, 148, 30)
        ->setTitle(QStringLiteral("Author Information"));
    AddStatic(QStringLiteral("Name"), 14, 78, 40, 8);
    AddControl<QLineEdit>(IDC_AUTHOR, 72, 76, 82, 10);
    AddStatic(QStringLiteral("Email Address"), 14, 88, 56, 8);
    AddControl<QLineEdit>(IDC_SENDER, 72, 87, 82, 10);
    AddControl<QCheckBox>(IDC_SMTP_AUTH, 12, 102, 146, 10)
        ->setText(QStringLiteral("SMTP server requires authentication"));
    AddControl<QGroupBox>(IDC_STATIC, 10, 112, 148, 30)->setTitle(QStringLiteral("Authentication"));
    AddStatic(QStringLiteral("User Name"), 14, 122, 56, 8);
    AddControl<QLineEdit>(IDC_SMTP_USER, 72, 120, 82, 10);
    AddStatic(QStringLiteral("Password"), 14, 132, 56, 8);
    AddControl<QLineEdit>(IDC_SMTP_PASSWORD, 72, 131, 82, 10)->setEchoMode(QLineEdit::Password);

    AddControl<QGroupBox>(IDC_STATIC, 166, 16, 128, 86)->setTitle(QStringLiteral("POP3"));
    AddStatic(QStringLiteral("Server Address:"), 172, 28, 54, 8);
    AddControl<QLineEdit>(IDC_POP3_SERVER, 228, 26, 60, 12);
    AddStatic(QStringLiteral("Server Port:"), 172, 42, 54, 8);
    AddControl<QLineEdit>(IDC_POP3_PORT, 228, 40, 30, 12);
    AddStatic(QStringLiteral("Timeout (sec)"), 172, 56, 54, 8);
    AddControl<QLineEdit>(IDC_POP3_TIMEOUT, 228, 54, 30, 12);
    AddStatic(QStringLiteral("User Name:"), 172, 70, 54, 8);
    AddControl<QLineEdit>(IDC_POP3_USER, 228, 68, 60, 12);
    AddStatic(QStringLiteral("Password:"), 172, 84, 54, 8);
    AddControl<QLineEdit>(IDC_POP3_PASSWORD, 228, 82, 60, 12)->setEchoMode(QLineEdit::Password);

    AddButton(IDC_TEST, QStringLiteral("Test Email Settings"), 166, 106, 80, 14);
    auto* group = AddControl<QGroupBox>(IDC_TEST_GROUP, 166, 122, 128, 24);
    group->setTitle(QStringLiteral("Email Test"));
    AddControl<QLabel>(IDC_TEST_SMTP_LABEL, 172, 132, 22, 8)->setText(QStringLiteral("SMTP"));
    AddControl<QLabel>(IDC_SMTP_RESULT, 194, 132, 38, 8);
    AddControl<QLabel>(IDC_TEST_POP3_LABEL, 234, 132, 22, 8)->setText(QStringLiteral("POP3"));
    AddControl<QLabel>(IDC_POP3_RESULT, 256, 132, 36, 8);
    // The result group stays hidden until the first test shows it.
    for (int id : {IDC_TEST_GROUP, IDC_TEST_SMTP_LABEL, IDC_SMTP_RESULT, IDC_TEST_POP3_LABEL,
                   IDC_POP3_RESULT})
        ShowItem(id, false);

    AddControl<QCheckBox>(IDC_DEFAULT_EMAIL, 6, 150, 288, 20)
        ->setText(QStringLiteral("Use Default Email (this option only allows sending emails from "
                                 "Quorvane (* Email Blast is not included)."));

    // Runs after the edit boxes exist, because each spin takes its place from its box's geometry.
    // QRect's right() is the last column inside the box, so a box at 100 of width 60 ends at 159
    // and its spin starts at 160. Registering the spin under its id is what lets kServerBoxes name
    // it.
    for (const NumberBox& n : kNumberBoxes) {
        auto* edit = Item<QLineEdit>(n.id);
        const QRect r = edit->geometry();
        QWidget* spin = MakeSpin(this, edit, n.digits);
        spin->setGeometry(r.right() + 1, r.top(), r.height() * 3 / 4, r.height());
        RegisterItem(n.spin, spin);
    }

    // The clicked signal comes from the user and not from setChecked, so OnInitDialog has to call
    // the switch handlers itself.
    connect(Item<QCheckBox>(IDC_USE_EMAIL), &QCheckBox::clicked, this, [this] { OnUseEmail(); });
    connect(Item<QCheckBox>(IDC_SMTP_AUTH), &QCheckBox::clicked, this, [this] { OnSmtpAuth(); });
    connect(Item<QCheckBox>(IDC_DEFAULT_EMAIL), &QCheckBox::clicked, this,
            [this] { OnDefaultEmail(); });
    connect(Item<QPushButton>(IDC_TEST), &QPushButton::clicked, this, [this] { OnTest(); });
}

bool CMyProfileCommunicationDlg::OnInitDialog()
{
    for (const TextBox& t : kTextBoxes)
        Item<QLineEdit>(t.id)->setMaxLength(kTextLimit);
    // The length limit alone would let letters through; the validator admits whole numbers only,
    // up to 99999 for a port and 999 for a timeout.
    for (const NumberBox& n : kNumberBoxes) {
        auto* edit = Item<QLineEdit>(n.id);
        edit->setMaxLength(n.digits);
        edit->setValidator(new QIntValidator(0, n.digits == kPortDigits ? 99999 : 999, edit));
    }
    // The order matters: the handlers read the boxes Load has set, and OnDefaultEmail comes last
    // so that a ticked default-mail box disables what OnUseEmail has just enabled.
    Load();
    OnUseEmail();
    OnDefaultEmail();
    // The default-mail box shows only in a run that uses the desktop's mail, and is not the
    // technician's to change there.
    const bool viaDesktop = g_pTechProfile->bUseDefaultEmail == 1;
    ShowItem(IDC_DEFAULT_EMAIL, viaDesktop);
    EnableItem(IDC_DEFAULT_EMAIL, false);
    return true;
}

// A switch counts as on only when its field is exactly 1. The enabled states are not touched here;
// they follow from the handlers.
void CMyProfileCommunicationDlg::Load()
{
    EnsureTechProfile();
    const TechProfile& p = *g_pTechProfile;
    CheckDlgButton(IDC_USE_EMAIL, p.bUseEmail == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DEFAULT_EMAIL, p.bUseDefaultEmail == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_SMTP_AUTH, p.bSmtpAuth == 1 ? BST_CHECKED : BST_UNCHECKED);
    for (const TextBox& t : kTextBoxes)
        SetDlgItemText(t.id, FromCp1252(FixedText(p.*t.field)));
    for (const NumberBox& n : kNumberBoxes)
        SetDlgItemText(n.id, QString::number(p.*n.field));
}

// Disabled boxes are stored like the others, so switching e-mail off does not lose the server
// settings.
void CMyProfileCommunicationDlg::Store()
{
    EnsureTechProfile();
    TechProfile& p = *g_pTechProfile;
    p.bUseEmail = IsDlgButtonChecked(IDC_USE_EMAIL) == BST_CHECKED ? 1 : 0;
    p.bUseDefaultEmail = IsDlgButtonChecked(IDC_DEFAULT_EMAIL) == BST_CHECKED ? 1 : 0;
    // Code page 1252 uses one byte a character, so 49 characters and the closing zero fit the
    // field.
    for (const TextBox& t : kTextBoxes)
        qv::data::CopyField(p.*t.field, ToCp1252(GetDlgItemText(t.id).left(kTextLimit)));
    // An empty box is stored as 0.
    for (const NumberBox& n : kNumberBoxes)
        p.*n.field = GetDlgItemText(n.id).left(n.digits).toInt();
    p.bSmtpAuth = IsDlgButtonChecked(IDC_SMTP_AUTH) == BST_CHECKED ? 1 : 0;
}

// Switching e-mail off also unticks the default-mail box, so the two cannot disagree after a
// click. The SMTP user and password need both e-mail and authentication on, which is why they are
// handled apart from kServerBoxes.
void CMyProfileCommunicationDlg::OnUseEmail()
{
    const bool on = IsDlgButtonChecked(IDC_USE_EMAIL) == BST_CHECKED;
    if (!on)
        CheckDlgButton(IDC_DEFAULT_EMAIL, BST_UNCHECKED);
    for (int id : kServerBoxes)
        EnableItem(id, on);
    const bool auth = on && IsDlgButtonChecked(IDC_SMTP_AUTH) == BST_CHECKED;
    EnableItem(IDC_SMTP_USER, auth);
    EnableItem(IDC_SMTP_PASSWORD, auth);
}

// Does not look at the e-mail switch: the authentication box is itself in kServerBoxes, so it can
// only be clicked while that switch leaves it enabled.
void CMyProfileCommunicationDlg::OnSmtpAuth()
{
    const bool auth = IsDlgButtonChecked(IDC_SMTP_AUTH) == BST_CHECKED;
    EnableItem(IDC_SMTP_USER, auth);
    EnableItem(IDC_SMTP_PASSWORD, auth);
}

// Unticked, the box has no say and OnUseEmail works the states out afresh; ticked, it disables the
// server boxes whatever the other two switches hold.
void CMyProfileCommunicationDlg::OnDefaultEmail()
{
    if (IsDlgButtonChecked(IDC_DEFAULT_EMAIL) != BST_CHECKED) {
        OnUseEmail();
        return;
    }
    for (int id : kServerBoxes)
        EnableItem(id, false);
    EnableItem(IDC_SMTP_USER, false);
    EnableItem(IDC_SMTP_PASSWORD, false);
}

void CMyProfileCommunicationDlg::OnTest()
{
    // The wait cursor is a stack in Qt, so each way out must restore it exactly once: run does so
    // when a setting is refused, and the last line does so after a full test.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (int id : {IDC_TEST_GROUP, IDC_TEST_SMTP_LABEL, IDC_SMTP_RESULT, IDC_TEST_POP3_LABEL,
                   IDC_POP3_RESULT})
        ShowItem(id, true);
    SetDlgItemText(IDC_SMTP_RESULT, QString());
    SetDlgItemText(IDC_POP3_RESULT, QString());

    // The values on the page, not the profile's: the technician tries before he keeps.
    CMailSession session;
    ApplyMailSessionHook(session);
    using Setter = int (CMailSession::*)(const std::string&);
    struct Step
    {
        int id;
        Setter set;
    };
    // The list order is the order of checking, so the first refused setting is the one that gets
    // the focus.
    std::vector<Step> steps = {
        {IDC_SMTP_SERVER, &CMailSession::SetSmtpServer},
        {IDC_SMTP_PORT, &CMailSession::SetSmtpPortText},
        {IDC_SMTP_TIMEOUT, &CMailSession::SetSmtpTimeoutText},
        {IDC_AUTHOR, &CMailSession::SetAuthorName},
        {IDC_SENDER, &CMailSession::SetSenderAddress},
    };
    const std::vector<Step> pop3 = {
        {IDC_POP3_SERVER, &CMailSession::SetPop3Server},
        {IDC_POP3_PORT, &CMailSession::SetPop3PortText},
        {IDC_POP3_TIMEOUT, &CMailSession::SetPop3TimeoutText},
        {IDC_POP3_USER, &CMailSession::SetPop3User},
        {IDC_POP3_PASSWORD, &CMailSession::SetPop3Password},
    };
    // Passes each box's text to its setter, where 1 means accepted. On a refusal it beeps, puts
    // the focus on that box, restores the cursor before the message box opens, and returns false;
    // the callers then need only return. No mail is sent until all the lists have passed.
    const auto run = [&](const std::vector<Step>& list) {
        for (const Step& s : list)
            if ((session.*s.set)(ToCp1252(GetDlgItemText(s.id))) != 1) {
                MessageBeep(MB_ICONWARNING);
                FocusItem(s.id);
                QGuiApplication::restoreOverrideCursor();
                // The error text names the field, never its value.
                AfxMessageBox(FromCp1252(session.GetErrorText(1)), MB_OK);
                return false;
            }
        return true;
    };
    if (!run(steps))
        return;
    // User and password are passed on only when authentication is ticked, so text left in the
    // disabled boxes cannot stop the test.
    if (IsDlgButtonChecked(IDC_SMTP_AUTH) == BST_CHECKED) {
        session.SetUseAuthentication(1);
        if (!run({{IDC_SMTP_USER, &CMailSession::SetSmtpUser},
                  {IDC_SMTP_PASSWORD, &CMailSession::SetSmtpPassword}}))
            return;
    } else {
        session.SetUseAuthentication(0);
    }
    if (!run(pop3))
        return;

    const auto result
        = [](int ok) { return ok == 1 ? QStringLiteral("Passed") : QStringLiteral("Failed"); };
    // The result labels are the whole answer: the session's own error boxes stay shut.
    SetDlgItemText(IDC_SMTP_RESULT, QStringLiteral("Running test..."));
    // Draws at once: the send below holds up the event loop, and a queued update would come only
    // after it.
    repaint();
    std::unique_ptr<MailMessage> message = CMailSession::NewMessage();
    session.BuildTestMessage(*message);
    // A failed send is only noted in its label; the POP3 half runs all the same, so one test
    // reports on both servers.
    SetDlgItemText(IDC_SMTP_RESULT, result(session.SendMessage(*message, 0, 0)));
    session.Disconnect();
    SetDlgItemText(IDC_POP3_RESULT, QStringLiteral("Running test..."));
    repaint();
    Pop3Handle mailbox = session.OpenPop3(0);
    // Noted before the handle is moved into ClosePop3, since after the move it no longer tells
    // whether the mailbox opened.
    const int opened = mailbox != nullptr ? 1 : 0;
    session.ClosePop3(std::move(mailbox));
    SetDlgItemText(IDC_POP3_RESULT, result(opened));
    QGuiApplication::restoreOverrideCursor();
}
