// What the program asks of the person in front of it: message boxes, beeps and file choosers.
// The real host shows Qt windows; tests install a scripted one, so that no test blocks.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

namespace qv::ui {

class UiHost
{
public:
    virtual ~UiHost() = default;
    virtual int MessageBox(QWidget* owner, const QString& text, const QString& caption,
                           unsigned type)
        = 0;
    virtual void Beep(unsigned type) = 0;
    // The chosen file, or empty when the chooser was cancelled. `filter` is in Qt's form.
    virtual QString GetOpenFileName(QWidget* owner, const QString& caption, const QString& folder,
                                    const QString& filter)
        = 0;
    virtual QString GetSaveFileName(QWidget* owner, const QString& caption, const QString& file,
                                    const QString& filter)
        = 0;
    // The chosen folder, or empty when cancelled. A host without a folder chooser cancels.
    virtual QString GetExistingDirectory(QWidget* owner, const QString& caption,
                                         const QString& folder);
    // The colour and font choosers; nothing when cancelled. A host without choosers cancels.
    virtual std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial);
    virtual std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial);
};

// The host in use: Qt's windows unless a test installed another.
UiHost& CurrentUiHost();

class ScopedUiHost
{
public:
    explicit ScopedUiHost(UiHost& host);
    ~ScopedUiHost();
    ScopedUiHost(const ScopedUiHost&) = delete;
    ScopedUiHost& operator=(const ScopedUiHost&) = delete;

private:
    UiHost* m_previous;
};

// A Windows file filter ("Help Files (*.hlp;*.chm)|*.hlp; *.chm|") in Qt's form
// ("Help Files (*.hlp *.chm)"); filters are separated by ";;".
QString QtFileFilter(const QString& windowsFilter);

// File choosers through the current host; `filter` in the Windows form.
QString AskOpenFileName(QWidget* owner, const QString& caption, const QString& folder,
                        const QString& windowsFilter);
QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& file,
                        const QString& windowsFilter);

// The folder chooser through the current host, starting at `folder`; empty when cancelled.
QString AskExistingDirectory(QWidget* owner, const QString& caption, const QString& folder);

// The colour and font choosers through the current host; nothing when cancelled.
std::optional<QColor> AskColor(QWidget* owner, const QColor& initial);
std::optional<QFont> AskFont(QWidget* owner, const QFont& initial);

} // namespace qv::ui
