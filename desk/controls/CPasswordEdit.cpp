/*
 * Tells typed text apart from text the edit sets itself, and builds a record's password code from
 * the outcome. Once Load has armed the edit, a text change outside SetOwnText marks it as typed,
 * and focus changes then stop swapping the mask and the empty text. EditedPasswordCode combines
 * the result of NewPassword with the chosen level.
 */
#include "CPasswordEdit.h"

#include "CDeskHelpers.h"
#include "Cp1252.h"
#include "FixedText.h"

CPasswordEdit::CPasswordEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(kPasswordLimit);
    setEchoMode(QLineEdit::Password);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_bArmed && !m_bOwnChange)
            m_bTyped = true;
    });
}

void CPasswordEdit::SetOwnText(const QString& text)
{
    // setText emits textChanged before it returns, so the flag only has to stand around this one
    // call.
    m_bOwnChange = true;
    setText(text);
    m_bOwnChange = false;
}

void CPasswordEdit::Load(bool isNew)
{
    m_bArmed = false;
    m_bTyped = false;
    SetOwnText(QString::fromLatin1(kMask));
    m_bArmed = true;
    // This bypasses SetOwnText so that it counts as typed. The mask must be set first: textChanged
    // is not emitted when an empty edit is emptied again.
    if (isNew)
        setText(QString());
}

// A typed text equal to the mask gives nothing, while a typed empty text gives an empty password.
std::optional<std::string> CPasswordEdit::NewPassword() const
{
    // Untyped, the edit may be empty only because it has the focus: the stored password stands.
    if (!m_bTyped || text() == QLatin1String(kMask))
        return std::nullopt;
    return qv::os::ToCp1252(text());
}

void CPasswordEdit::focusInEvent(QFocusEvent* event)
{
    if (m_bArmed && !m_bTyped)
        SetOwnText(QString());
    QLineEdit::focusInEvent(event);
}

void CPasswordEdit::focusOutEvent(QFocusEvent* event)
{
    if (m_bArmed && !m_bTyped)
        SetOwnText(QString::fromLatin1(kMask));
    QLineEdit::focusOutEvent(event);
}

std::string EditedPasswordCode(std::string_view id, const std::optional<std::string>& newPassword,
                               const std::string& storedCode, int chosenLevel, int loadedLevel)
{
    if (!newPassword && chosenLevel == loadedLevel)
        return storedCode;
    char code[21] = {};
    if (newPassword)
        CDeskHelpers::EncodePassword(id, *newPassword, code);
    else
        qv::data::CopyField(code, storedCode);
    // Without a new password the buffer holds the stored code here, so only the level is written
    // into it.
    if (!CDeskHelpers::EncodeSecurityLevel(chosenLevel, code)) {
        CDeskHelpers::EncodePassword(id, "", code);
        CDeskHelpers::EncodeSecurityLevel(chosenLevel, code);
    }
    return code;
}
