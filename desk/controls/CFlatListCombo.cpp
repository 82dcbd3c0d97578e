/*
 * An editable combo that tests its text after the base class has handled the loss of focus, and
 * puts the stored value back when the text is refused.
 */
#include "CFlatListCombo.h"

#include "MessageBox.h"
#include "TechProfile.h"

#include <QLineEdit>

CFlatListCombo::CFlatListCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void CFlatListCombo::SetListOnly(int flag, const QString& acceptedText)
{
    m_listOnly = flag != 0;
    m_accepted = acceptedText;
}

int CFlatListCombo::ApplyProfileFont()
{
    // The font is made once per combo, from its font and the profile at the first call; later
    // calls set that same font again.
    if (!m_fontMade) {
        m_profileFont = font();
        m_profileFont.setWeight(g_pTechProfile && g_pTechProfile->bDataBold == 1 ? QFont::Bold
                                                                                 : QFont::Normal);
        m_profileFont.setItalic(g_pTechProfile && (g_pTechProfile->bDataItalic & 0xFF) != 0);
        m_fontMade = true;
    }
    setFont(m_profileFont);
    if (lineEdit())
        lineEdit()->deselect();
    return 1;
}

// With "ABC" in the list, "abc" passes; with "ABC" only as the stored value, it is refused. The
// restored text passes the next check.
void CFlatListCombo::OnKillFocus()
{
    if (!m_listOnly)
        return;
    const QString text = currentText();
    // The stored value must match exactly; list items are found ignoring case.
    if (text == m_accepted || findText(text, Qt::MatchFixedString) >= 0)
        return;
    AfxMessageBox(QStringLiteral("You must select an item from the list"), MB_OK);
    setEditText(m_accepted);
    setFocus();
}

void CFlatListCombo::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    OnKillFocus();
}
