// The multi-line edit that underlines the words the spell checker does not know, once checking
// was started in it, and offers corrections and synonyms for the word at the caret in its
// context menu. Underlines follow every change of the text: a highlighter keeps them current
// and remembers the verdict on each word, so only new words reach the spell checker.
#pragma once

#include <QColor>
#include <QHash>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <memory>
#include <utility>
#include <vector>

class QMenu;
class CSpellChecker;

// The characters that end the word at the caret and are cut off a word's end before look-up.
extern const QString kSpellDelimiters;

// The word at the caret in `text` for a selection starting at `selStart`: it starts after the
// blank or line end before the caret and ends at its first delimiter after the first character,
// and at the next blank or line end at the latest. Gives [start, end).
std::pair<int, int> CaretWord(const QString& text, int selStart);

class CSpellHighlighter : public QSyntaxHighlighter
{
public:
    CSpellHighlighter(QTextDocument* document, QColor colour);
    void SetActive(bool on) { m_active = on; }
    bool IsActive() const { return m_active; }
    // Words looked up since the checker was (re)loaded; the same word again costs nothing.
    int CachedWords() const { return static_cast<int>(m_cache.size()); }

protected:
    void highlightBlock(const QString& text) override;

private:
    bool Known(const QString& word);
    QTextCharFormat m_format;
    QHash<QString, bool> m_cache;
    const CSpellChecker* m_cacheOwner = nullptr;
    bool m_active = false;
};

class CSpellEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    // Ids of the built context menu.
    enum {
        ID_EDIT_UNDO = 199,
        ID_EDIT_UNDO2 = 772,
        ID_EDIT_CUT = 768,
        ID_EDIT_COPY = 769,
        ID_EDIT_PASTE = 770,
        ID_EDIT_CLEAR = 771,
        ID_EDIT_SELECT_ALL = 29696,
        kFirstSynonymId = 50,
    };

    explicit CSpellEdit(QWidget* parent = nullptr);
    ~CSpellEdit() override;

    // Starts checking (once started it stays on) and underlines at once; nothing without a
    // spell checker.
    void UnderlineMisspelled();
    QColor UnderlineColor() const { return m_underlineColor; }

    // The most characters typing and pasting may bring the text to (0: no limit). A longer
    // text set by the program stays whole.
    void SetLimitText(int limit) { m_limit = limit; }
    int GetLimitText() const { return m_limit; }

    // The underlined ranges (start, length) of the whole text, in text positions.
    std::vector<std::pair<int, int>> UnderlinedRanges() const;
    const CSpellHighlighter* Highlighter() const { return m_highlighter; }

    // The context menu for a screen point, (-1, -1) when opened from the keyboard: built,
    // tracked and its choice carried out.
    void OnContextMenu(QPoint screenPoint);
    // The menu for a point, without tracking; its actions carry their ids as data.
    std::unique_ptr<QMenu> BuildContextMenu(QPoint screenPoint);
    // Carries out a chosen id of the last built menu.
    void OnContextCommand(int id);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void ReplaceCaretWord(const QString& with);
    QColor m_underlineColor {200, 0, 0};
    CSpellHighlighter* m_highlighter;
    int m_limit = 0;
    QStringList m_corrections;
    QStringList m_synonyms;
};
