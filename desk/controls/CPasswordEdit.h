// The password edit of the technician editors (desk and supervisor). It never shows the stored
// password: it reads "********" until something is typed, is emptied while it has the focus and
// shows the mask again when the focus leaves without typing. What was typed, the stored code
// and the chosen level then give the code the record stores.
#pragma once

#include <QLineEdit>

#include <optional>
#include <string>
#include <string_view>

class CPasswordEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr char kMask[] = "********";
    static constexpr int kPasswordLimit = 8;

    explicit CPasswordEdit(QWidget* parent = nullptr);

    // Shows the mask and arms the edit; a new technician's edit is emptied at once, which counts
    // as typed, so that whatever it holds on OK becomes the password.
    void Load(bool isNew);
    bool Typed() const { return m_bTyped; }
    // The typed password; nothing while the stored one stands.
    std::optional<std::string> NewPassword() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetOwnText(const QString& text);

    bool m_bArmed = false;
    bool m_bTyped = false;
    bool m_bOwnChange = false;
};

// The code a technician record stores after its editor: a typed password is coded afresh for
// the id; a level other than the loaded one is written into the code. Without either the stored
// code is kept byte for byte. A stored code that cannot carry a level (never given one, or
// altered) becomes the empty password's code, so that the chosen level is not lost.
std::string EditedPasswordCode(std::string_view id, const std::optional<std::string>& newPassword,
                               const std::string& storedCode, int chosenLevel, int loadedLevel);
