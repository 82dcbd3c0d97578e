/*
 * Reads and writes the text of a control by trying one Qt widget type after another until a cast
 * succeeds. Both functions accept a null widget: each cast then fails, reading gives an empty
 * string and writing does nothing.
 */
#include "WindowText.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace qv::ui {

QString GetWindowText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return t->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->toPlainText();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->text();
    // Widgets of no listed kind end up here, and so does null.
    return w ? w->windowTitle() : QString();
}

void SetWindowText(QWidget* w, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A fixed list cannot take free text, so the matching entry is selected instead. The whole
        // text must match, but case is ignored; without a match the index is -1 and the selection
        // is cleared.
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (w)
        w->setWindowTitle(text);
}

} // namespace qv::ui
