// Stands in for the person in front of the program while it lives: message boxes are checked
// against the expected texts, in order, and answered from the script; file choosers answer
// the scripted names; beeps are counted. An unexpected box, a wrong answer for a box or an
// expectation left over fails the running test instead of blocking it.
#pragma once

#include "UiHost.h"

#include <QString>
#include <deque>
#include <vector>

namespace qvtest {

class ScriptedUi final : public qv::ui::UiHost
{
public:
    static constexpr unsigned kAnyType = ~0u;

    struct Shown
    {
        QString text;
        QString caption;
        unsigned type = 0;
    };

    ScriptedUi();
    ~ScriptedUi() override;

    // The next box must show `text` (and have `type`, unless any); it is answered `answer`.
    ScriptedUi& ExpectMessage(const QString& text, int answer = 1, unsigned type = kAnyType);
    // The next file or folder chooser answers `file` (empty: cancelled).
    ScriptedUi& ExpectFileName(const QString& file);
    // The next colour or font chooser answers this (nothing: cancelled).
    ScriptedUi& ExpectColor(std::optional<QColor> answer);
    ScriptedUi& ExpectFont(std::optional<QFont> answer);

    int MessageBox(QWidget* owner, const QString& text, const QString& caption,
                   unsigned type) override;
    void Beep(unsigned type) override;
    QString GetOpenFileName(QWidget* owner, const QString& caption, const QString& folder,
                            const QString& filter) override;
    QString GetSaveFileName(QWidget* owner, const QString& caption, const QString& file,
                            const QString& filter) override;
    QString GetExistingDirectory(QWidget* owner, const QString& caption,
                                 const QString& folder) override;
    std::optional<QColor> ChooseColor(QWidget* owner, const QColor& initial) override;
    std::optional<QFont> ChooseFont(QWidget* owner, const QFont& initial) override;

    // True when every scripted box and file was used.
    bool Done() const
    {
        return m_messages.empty() && m_files.empty() && m_colors.empty() && m_fonts.empty();
    }

    std::vector<Shown> messages;
    std::vector<unsigned> beeps;
    std::vector<QString> fileFilters; // the Qt filters the choosers were given
    std::vector<QString> foldersOffered; // the folders the folder choosers started from
    std::vector<QColor> colorsOffered; // the colours the colour choosers started from
    std::vector<QFont> fontsOffered;

private:
    struct Expected
    {
        QString text;
        int answer;
        unsigned type;
    };
    QString NextFile();

    std::deque<Expected> m_messages;
    std::deque<QString> m_files;
    std::deque<std::optional<QColor>> m_colors;
    std::deque<std::optional<QFont>> m_fonts;
    qv::ui::ScopedUiHost m_scope;
};

} // namespace qvtest
