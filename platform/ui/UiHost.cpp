/*
 * Routes message boxes, beeps and choosers to one replaceable host. The free functions ask
 * CurrentUiHost for the host at each call, so a ScopedUiHost takes effect at once and for as long
 * as it lives; without one, QtUiHost opens Qt's own dialogs. Windows-style type flags are decoded
 * by ButtonsOf and EscapeAnswerOf, and Windows file filters are rewritten before a host sees them.
 */
#include "UiHost.h"

#include "MessageBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace qv::ui {

namespace {

// The ampersand marks the keyboard shortcut of the button. An answer that is not listed gives an
// empty text.
QString ButtonText(int answer)
{
    switch (answer) {
    case IDOK:
        return QStringLiteral("OK");
    case IDCANCEL:
        return QStringLiteral("Cancel");
    case IDABORT:
        return QStringLiteral("&Abort");
    case IDRETRY:
        return QStringLiteral("&Retry");
    case IDIGNORE:
        return QStringLiteral("&Ignore");
    case IDYES:
        return QStringLiteral("&Yes");
    case IDNO:
        return QStringLiteral("&No");
    case IDTRYAGAIN:
        return QStringLiteral("&Try Again");
    case IDCONTINUE:
        return QStringLiteral("&Continue");
    default:
        return {};
    }
}

// The role lets Qt place the button in the platform's order. It does not decide the answer, which
// is why several answers can share a role.
QMessageBox::ButtonRole RoleOf(int answer)
{
    switch (answer) {
    case IDOK:
    case IDYES:
    case IDRETRY:
    case IDTRYAGAIN:
    case IDCONTINUE:
        return QMessageBox::AcceptRole;
    case IDNO:
        return QMessageBox::NoRole;
    case IDCANCEL:
    case IDABORT:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::ActionRole;
    }
}

class QtUiHost final : public UiHost
{
public:
    int MessageBox(QWidget* owner, const QString& text, const QString& caption,
                   unsigned type) override
    {
        // Without an owner the box attaches to the active window, if there is one.
        QMessageBox box(owner ? owner : QApplication::activeWindow());
        box.setWindowTitle(caption);
        box.setText(text);
        switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        const auto answers = ButtonsOf(type);
        // Pairs each button with its answer in the order of ButtonsOf, so the default button can
        // be picked by position and the clicked one found by pointer.
        std::vector<std::pair<QPushButton*, int>> buttons;
        for (int answer : answers)
            buttons.emplace_back(box.addButton(ButtonText(answer), RoleOf(answer)), answer);
        // The default-button flags count in steps of 0x100: MB_DEFBUTTON2 is 0x100 and gives index
        // 1, the second button. An index beyond the last button falls back to the first.
        size_t def = (type & MB_DEFMASK) >> 8;
        box.setDefaultButton(buttons[def < buttons.size() ? def : 0].first);
        // 0 means the type has no escape answer; no button carries 0, so the loop then sets none.
        int escape = EscapeAnswerOf(type);
        for (auto& [button, answer] : buttons) {
            if (answer == escape)
                box.setEscapeButton(button);
        }
        box.exec();
        for (auto& [button, answer] : buttons) {
            if (box.clickedButton() == button)
                return answer;
        }
        // Reached when no listed button was clicked: the escape answer if the type has one,
        // otherwise the first button's answer.
        return escape ? escape : answers.front();
    }

    void Beep(unsigned) override { QApplication::beep(); }

    QString GetOpenFileName(QWidget* owner, const QString& caption, const QString& folder,
                            const QString& filter) override
    {
        return QFileDialog::getOpenFileName(owner, caption, folder, filter);
    }

    QString GetSaveFileName(QWidget* owner, const QString& caption, const QString& file,
                            const QString& filter) override
    {
        return QFileDialog::getSaveFileName(owner, caption, file, filter);
    }

    QString GetExistingDirectory(QWidget* owner, const QString& caption,
                                 const QString& folder) override
    {
        return QFileDialog::getExistingDirectory(owner, caption, folder);
    }

    std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) override
    {
        // Qt reports a cancelled colour dialog as an invalid colour.
        const QColor c = QColorDialog::getColor(initial, owner);
        if (!c.isValid())
            return std::nullopt;
        return c;
    }

    std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial) override
    {
        // A cancelled font dialog returns the initial font, so only this flag tells cancelling
        // from accepting the same font again.
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, owner);
        if (!ok)
            return std::nullopt;
        return f;
    }
};

// Returns a reference to the pointer so that ScopedUiHost can read and replace it in one place.
// Null means that Qt's host is in use.
UiHost*& Installed()
{
    static UiHost* host = nullptr;
    return host;
}

} // namespace

// A default body rather than a pure virtual, so a host that never chooses folders need not
// override it. The colour and font choosers below do the same.
QString UiHost::GetExistingDirectory(QWidget*, const QString&, const QString&)
{
    return {};
}

std::optional<QColor> UiHost::ChooseColor(QWidget*, const QColor&)
{
    return std::nullopt;
}

std::optional<QFont> UiHost::ChooseFont(QWidget*, const QFont&)
{
    return std::nullopt;
}

QString AskExistingDirectory(QWidget* owner, const QString& caption, const QString& folder)
{
    return CurrentUiHost().GetExistingDirectory(owner, caption, folder);
}

std::optional<QColor> AskColor(QWidget* owner, const QColor& initial)
{
    return CurrentUiHost().ChooseColor(owner, initial);
}

std::optional<QFont> AskFont(QWidget* owner, const QFont& initial)
{
    return CurrentUiHost().ChooseFont(owner, initial);
}

// The Qt host is created on the first call and lives until the program ends, so the returned
// reference stays valid; an installed host must outlive its installation.
UiHost& CurrentUiHost()
{
    static QtUiHost qt;
    UiHost* installed = Installed();
    return installed ? *installed : qt;
}

// Remembers the host it displaces, which lets scopes nest. They must end in reverse order, or an
// older host would be put back while a newer scope is still open.
ScopedUiHost::ScopedUiHost(UiHost& host) : m_previous(Installed())
{
    Installed() = &host;
}

ScopedUiHost::~ScopedUiHost()
{
    Installed() = m_previous;
}

// The order matters: it is the order in which buttons are added and the one the default-button
// flags count in. A type without a case of its own gets a single OK.
std::vector<int> ButtonsOf(unsigned type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {IDOK};
    }
}

// Cancel wins wherever it is offered. A lone OK also answers Escape, while MB_YESNO and
// MB_ABORTRETRYIGNORE give 0 because none of their answers means "neither".
int EscapeAnswerOf(unsigned type)
{
    const auto buttons = ButtonsOf(type);
    for (int b : buttons) {
        if (b == IDCANCEL)
            return IDCANCEL;
    }
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : 0;
}

QString QtFileFilter(const QString& windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts come in pairs of description and patterns. The empty part after a closing bar has no
    // partner and is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Cuts the patterns repeated in the description, since they are appended again below. A
        // description that begins with the bracket is kept whole.
        if (qsizetype open = description.indexOf(QLatin1Char('(')); open > 0)
            description = description.left(open).trimmed();
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!p.trimmed().isEmpty())
                patterns << p.trimmed();
        }
        if (description.isEmpty() && patterns.isEmpty())
            continue;
        // One arg call fills both places at once, so a "%2" inside a description is not replaced
        // by the patterns.
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

QString AskOpenFileName(QWidget* owner, const QString& caption, const QString& folder,
                        const QString& windowsFilter)
{
    return CurrentUiHost().GetOpenFileName(owner, caption, folder, QtFileFilter(windowsFilter));
}

// Unlike the open chooser, this one takes a file to propose, not just a folder.
QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& file,
                        const QString& windowsFilter)
{
    return CurrentUiHost().GetSaveFileName(owner, caption, file, QtFileFilter(windowsFilter));
}

} // namespace qv::ui

QString AppCaption()
{
    return QStringLiteral("Quorvane");
}

// Has no owner parameter, so the active window is passed as the owner and the program's name as
// the caption.
int AfxMessageBox(const QString& text, unsigned type)
{
    return qv::ui::CurrentUiHost().MessageBox(QApplication::activeWindow(), text, AppCaption(),
                                              type);
}

int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type)
{
    return qv::ui::CurrentUiHost().MessageBox(owner, text,
                                              caption.isEmpty() ? AppCaption() : caption, type);
}

void MessageBeep(unsigned type)
{
    qv::ui::CurrentUiHost().Beep(type);
}
