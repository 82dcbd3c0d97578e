/*
 * Underlines unknown words in a plain text edit and replaces the word at the caret by a chosen
 * correction or synonym. The highlighter checks each text block through a cache of verdicts and
 * does nothing until UnderlineMisspelled switches it on. BuildContextMenu fills the correction and
 * synonym lists and gives each action an id; OnContextCommand maps the id back to an entry, so the
 * lists must not change in between. Typed and pasted text passes a length check before it is
 * inserted.
 */
#include "CSpellEdit.h"

#include "MessageBox.h"
#include "SpellDictionaries.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

const QString kSpellDelimiters
    = QStringLiteral(".?!_#$%&()* +,-/:;<=>[]\\^`{|}~\t \n\r") + QChar(1) + QStringLiteral("'\"");

// The search goes left to a blank or line end, then right, then cuts at a delimiter. For "don't
// stop" and position 2 the start is 0 and the first end 5; the apostrophe at 3 cuts it, so [0, 3)
// is returned.
std::pair<int, int> CaretWord(const QString& text, int selStart)
{
    const int length = static_cast<int>(text.size());
    int i = selStart;
    // A caret at the end of the text has no character of its own, so the search begins at the last
    // one. Empty text gives i = -1 and the range [0, 0).
    if (i >= length)
        i = length - 1;
    while (i >= 0 && text[i] != QLatin1Char(' ') && text[i] != QLatin1Char('\n'))
        --i;
    const int start = i + 1;
    int end = start;
    // The word never runs past its line or the next blank.
    while (end < length && text[end] != QLatin1Char(' ') && text[end] != QLatin1Char('\n')
           && text[end] != QLatin1Char('\r'))
        ++end;
    // The first character is left out of the test, so a word that opens with a delimiter does not
    // become empty: "(hello)" gives "(hello".
    for (int j = start + 1; j < end; ++j)
        if (kSpellDelimiters.contains(text[j])) {
            end = j;
            break;
        }
    return {start, end};
}

CSpellHighlighter::CSpellHighlighter(QTextDocument* document, QColor colour)
    : QSyntaxHighlighter(document)
{
    // UnderlinedRanges recognises the marks by this underline style, so both places must use the
    // same one.
    m_format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    m_format.setUnderlineColor(colour);
}

bool CSpellHighlighter::Known(const QString& word)
{
    // Verdicts belong to the checker that gave them, so the cache is emptied when the global
    // pointer has changed.
    if (m_cacheOwner != g_pSpellChecker) {
        m_cache.clear();
        m_cacheOwner = g_pSpellChecker;
    }
    const auto it = m_cache.constFind(word);
    if (it != m_cache.constEnd())
        return it.value();
    // The checker must exist here; highlightBlock returns early when it does not.
    const bool known = g_pSpellChecker->Check(word);
    m_cache.insert(word, known);
    return known;
}

void CSpellHighlighter::highlightBlock(const QString& text)
{
    if (!m_active || !g_pSpellChecker)
        return;
    const int length = static_cast<int>(text.size());
    int s = 0;
    // Reaching s == length is allowed and harmless: after a trailing blank the last round finds an
    // empty word, and s then becomes length + 1 and ends the loop.
    while (s <= length) {
        int e = static_cast<int>(text.indexOf(QLatin1Char(' '), s));
        if (e < 0)
            e = length;
        // For "teh, cat" the first blank is at e = 4 and t moves back to 3, so "teh" is looked up;
        // if it is unknown, four characters including the comma are underlined.
        int t = e;
        while (t > s && kSpellDelimiters.contains(text[t - 1]))
            --t;
        // Trailing punctuation is underlined with its word but not looked up.
        if (t > s && !Known(text.mid(s, t - s)))
            setFormat(s, e - s, m_format);
        s = e + 1;
    }
}

// The colour is handed to the highlighter here, so m_underlineColor must stay declared before
// m_highlighter. The document is the highlighter's parent and deletes it.
CSpellEdit::CSpellEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_highlighter(new CSpellHighlighter(document(), m_underlineColor))
{
    setObjectName(QStringLiteral("SpellEdit"));
}

CSpellEdit::~CSpellEdit() = default;

void CSpellEdit::UnderlineMisspelled()
{
    if (!g_pSpellChecker)
        return;
    m_highlighter->SetActive(true);
    // Blocks seen while the highlighter was off got no marks, so the whole text has to be run
    // again.
    m_highlighter->rehighlight();
}

std::vector<std::pair<int, int>> CSpellEdit::UnderlinedRanges() const
{
    std::vector<std::pair<int, int>> ranges;
    // The highlighter keeps its formats in the layout of each block, with starts counted from that
    // block. A block at position 10 with a range starting at 2 gives 12.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        for (const QTextLayout::FormatRange& r : b.layout()->formats())
            if (r.format.underlineStyle() == QTextCharFormat::SingleUnderline)
                ranges.emplace_back(b.position() + r.start, r.length);
    return ranges;
}

void CSpellEdit::keyPressEvent(QKeyEvent* e)
{
    const QString typed = e->text();
    // Only keys that add text are measured. Backspace, arrow keys and Ctrl or Alt combinations go
    // through even when the text is full.
    const bool inserts = !typed.isEmpty()
        && (typed[0].isPrint() || typed[0] == QLatin1Char('\r') || typed[0] == QLatin1Char('\t'))
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (m_limit > 0 && inserts && !isReadOnly()) {
        const QTextCursor c = textCursor();
        // Typed text replaces the selection, so the selection is taken off first. With a limit of
        // 10, ten characters, three of them selected, and one typed, the result is 8 and the key
        // passes.
        const int after = static_cast<int>(toPlainText().size())
            - (c.selectionEnd() - c.selectionStart()) + static_cast<int>(typed.size());
        if (after > m_limit) {
            MessageBeep(MB_OK);
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CSpellEdit::insertFromMimeData(const QMimeData* source)
{
    if (m_limit <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QTextCursor c = textCursor();
    // With a limit of 10, eight characters and one selected, the room is 3, so a paste of five
    // characters is cut to three.
    const int room = m_limit - static_cast<int>(toPlainText().size())
        + (c.selectionEnd() - c.selectionStart());
    QString text = source->text();
    if (room <= 0) {
        MessageBeep(MB_OK);
        return;
    }
    if (text.size() > room)
        text.truncate(room);
    insertPlainText(text);
}

void CSpellEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // The keyboard has no useful mouse position; (-1, -1) tells the menu code to open at the
    // centre and leave out word suggestions.
    OnContextMenu(e->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : e->globalPos());
}

std::unique_ptr<QMenu> CSpellEdit::BuildContextMenu(QPoint point)
{
    auto menu = std::make_unique<QMenu>(this);
    const QTextCursor c = textCursor();
    const bool hasSelection = c.hasSelection();
    const QString text = toPlainText();
    const auto add = [&](const QString& caption, int id, bool enabled) {
        QAction* a = menu->addAction(caption);
        a->setData(id);
        a->setEnabled(enabled);
    };
    add(QStringLiteral("&Undo"), ID_EDIT_UNDO, document()->isUndoAvailable() && !isReadOnly());
    menu->addSeparator();
    add(QStringLiteral("Cu&t"), ID_EDIT_CUT, hasSelection && !isReadOnly());
    add(QStringLiteral("&Copy"), ID_EDIT_COPY, hasSelection);
    const QClipboard* clip = QApplication::clipboard();
    add(QStringLiteral("&Paste"), ID_EDIT_PASTE, clip && !clip->text().isEmpty() && !isReadOnly());
    add(QStringLiteral("&Delete"), ID_EDIT_CLEAR, hasSelection && !isReadOnly());
    menu->addSeparator();
    add(QStringLiteral("Select &All"), ID_EDIT_SELECT_ALL,
        !text.isEmpty()
            && !(c.selectionStart() == 0 && c.selectionEnd() == static_cast<int>(text.size())));

    // Entries from an earlier menu must go, or their ids would still be accepted by
    // OnContextCommand.
    m_corrections.clear();
    m_synonyms.clear();
    // ReplaceCaretWord finds its range by the same call from the same selection start, so the word
    // looked up here is the one replaced later.
    const auto [ws, we] = CaretWord(text, c.selectionStart());
    const QString word = text.mid(ws, we - ws);
    const bool fromMouse = point.x() >= 0 && point.y() >= 0;
    if (g_pSpellChecker) {
        m_corrections = g_pSpellChecker->Suggest(word);
        if (!m_corrections.isEmpty() && fromMouse) {
            menu->addSeparator();
            QMenu* sub = menu->addMenu(QStringLiteral("Corrections"));
            for (int i = 0; i < m_corrections.size(); ++i)
                sub->addAction(m_corrections[i])->setData(i + 1);
        } else if (!fromMouse) {
            // The keyboard menu shows no corrections, so their ids must not lead to a replacement
            // either.
            m_corrections.clear();
        }
    }
    if (g_pThesaurus && fromMouse) {
        const auto meanings = g_pThesaurus->Lookup(word.toLower());
        if (!meanings.empty()) {
            QMenu* thes = menu->addMenu(QStringLiteral("Thesaurus"));
            for (const ThesaurusMeaning& m : meanings) {
                QMenu* sub = thes->addMenu(m.definition);
                for (const QString& s : m.synonyms) {
                    // Ids run on across all meanings: if the first meaning has three synonyms they
                    // get 50 to 52, and the next meaning starts at 53. The list size is the index
                    // only until the synonym is appended, so the id is taken first.
                    sub->addAction(s)->setData(kFirstSynonymId
                                               + static_cast<int>(m_synonyms.size()));
                    m_synonyms << s;
                }
            }
        }
    }
    return menu;
}

void CSpellEdit::OnContextMenu(QPoint point)
{
    // With neither a checker nor a thesaurus, Qt's standard menu is shown and handles its own
    // commands.
    if (!g_pSpellChecker && !g_pThesaurus) {
        QMenu* standard = createStandardContextMenu();
        const QPoint at = point.x() < 0 || point.y() < 0 ? mapToGlobal(rect().center()) : point;
        standard->exec(at);
        delete standard;
        return;
    }
    setFocus();
    std::unique_ptr<QMenu> menu = BuildContextMenu(point);
    const QPoint at = point.x() == -1 || point.y() == -1 ? mapToGlobal(rect().center()) : point;
    QAction* chosen = menu->exec(at);
    // The action belongs to the menu, so its id is read while the menu still exists. A dismissed
    // menu gives no action and so id 0, which does nothing; corrections therefore start at 1.
    OnContextCommand(chosen ? chosen->data().toInt() : 0);
}

void CSpellEdit::OnContextCommand(int id)
{
    const int corrections = static_cast<int>(m_corrections.size());
    const int synonyms = static_cast<int>(m_synonyms.size());
    // Both undo ids do the same, though the built menu uses only the first.
    if (id == ID_EDIT_UNDO || id == ID_EDIT_UNDO2)
        undo();
    else if (id == ID_EDIT_CUT)
        cut();
    else if (id == ID_EDIT_COPY)
        copy();
    else if (id == ID_EDIT_PASTE)
        paste();
    else if (id == ID_EDIT_CLEAR)
        textCursor().removeSelectedText();
    else if (id == ID_EDIT_SELECT_ALL)
        selectAll();
    else if (id == 0)
        return;
    else if (id >= 1 && id <= corrections)
        ReplaceCaretWord(m_corrections[id - 1]);
    else if (id >= kFirstSynonymId && id < kFirstSynonymId + synonyms)
        ReplaceCaretWord(m_synonyms[id - kFirstSynonymId]);
}

void CSpellEdit::ReplaceCaretWord(const QString& with)
{
    const QString text = toPlainText();
    const auto [start, end] = CaretWord(text, textCursor().selectionStart());
    QTextCursor c(document());
    c.setPosition(start);
    // The word is selected so that insertText replaces it, which makes the change a single undo
    // step.
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.insertText(with);
    // The caret moves behind the inserted word and the old selection is gone.
    setTextCursor(c);
    ensureCursorVisible();
}
