/*
 * Keeps queues of scripted answers: the Expect calls append at the back and the dialog overrides
 * take from the front, so a test scripts each kind in the order the code will ask. A request is
 * recorded in its public list before the queue is looked at, so unexpected ones are listed too.
 * Open, save and folder choosers draw on one shared queue, and entries left at destruction become
 * test failures.
 */
#include "ScriptedUi.h"

#include "MessageBox.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qvtest {

// m_scope is declared last, so the queues already exist when it is given this object, and they are
// still alive when it is destroyed.
ScriptedUi::ScriptedUi() : m_scope(*this) { }

ScriptedUi::~ScriptedUi()
{
    for (const auto& e : m_messages)
        ADD_FAILURE() << "expected message box never shown: " << e.text.toStdString();
    for (const auto& f : m_files)
        ADD_FAILURE() << "expected file chooser never shown (answer " << f.toStdString() << ")";
    if (!m_colors.empty())
        ADD_FAILURE() << "expected colour chooser never shown";
    if (!m_fonts.empty())
        ADD_FAILURE() << "expected font chooser never shown";
}

ScriptedUi& ScriptedUi::ExpectMessage(const QString& text, int answer, unsigned type)
{
    m_messages.push_back({text, answer, type});
    return *this;
}

ScriptedUi& ScriptedUi::ExpectFileName(const QString& file)
{
    m_files.push_back(file);
    return *this;
}

ScriptedUi& ScriptedUi::ExpectColor(std::optional<QColor> answer)
{
    m_colors.push_back(answer);
    return *this;
}

ScriptedUi& ScriptedUi::ExpectFont(std::optional<QFont> answer)
{
    m_fonts.push_back(answer);
    return *this;
}

std::optional<QColor> ScriptedUi::ChooseColor(QWidget*, const QColor& initial)
{
    colorsOffered.push_back(initial);
    // An unscripted chooser fails the test but answers like a cancelled one, so the calling code
    // can carry on.
    if (m_colors.empty()) {
        ADD_FAILURE() << "unexpected colour chooser";
        return std::nullopt;
    }
    const auto answer = m_colors.front();
    m_colors.pop_front();
    return answer;
}

std::optional<QFont> ScriptedUi::ChooseFont(QWidget*, const QFont& initial)
{
    fontsOffered.push_back(initial);
    if (m_fonts.empty()) {
        ADD_FAILURE() << "unexpected font chooser";
        return std::nullopt;
    }
    const auto answer = m_fonts.front();
    m_fonts.pop_front();
    return answer;
}

int ScriptedUi::MessageBox(QWidget*, const QString& text, const QString& caption, unsigned type)
{
    messages.push_back({text, caption, type});
    const auto buttons = qv::ui::ButtonsOf(type);
    // The answer used after a failure: the box's Escape answer, or its last button when that is 0.
    int fallback = qv::ui::EscapeAnswerOf(type) ? qv::ui::EscapeAnswerOf(type) : buttons.back();
    if (m_messages.empty()) {
        ADD_FAILURE() << "unexpected message box: " << text.toStdString();
        return fallback;
    }
    // Copied, because pop_front destroys the queued entry.
    Expected e = m_messages.front();
    m_messages.pop_front();
    // A wrong text or type is reported, yet the entry stays used up and its answer still counts,
    // so later boxes keep meeting their own entries.
    EXPECT_EQ(text.toStdString(), e.text.toStdString()) << "message box text";
    if (e.type != kAnyType) {
        EXPECT_EQ(type, e.type) << "message box type of: " << text.toStdString();
    }
    if (std::find(buttons.begin(), buttons.end(), e.answer) == buttons.end()) {
        ADD_FAILURE() << "scripted answer " << e.answer
                      << " is not a button of the box: " << text.toStdString();
        return fallback;
    }
    return e.answer;
}

void ScriptedUi::Beep(unsigned type)
{
    beeps.push_back(type);
}

QString ScriptedUi::NextFile()
{
    if (m_files.empty()) {
        ADD_FAILURE() << "unexpected file chooser";
        return {};
    }
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString ScriptedUi::GetOpenFileName(QWidget*, const QString&, const QString&, const QString& filter)
{
    fileFilters.push_back(filter);
    return NextFile();
}

QString ScriptedUi::GetSaveFileName(QWidget*, const QString&, const QString&, const QString& filter)
{
    fileFilters.push_back(filter);
    return NextFile();
}

QString ScriptedUi::GetExistingDirectory(QWidget*, const QString&, const QString& folder)
{
    foldersOffered.push_back(folder);
    return NextFile();
}

} // namespace qvtest
