// Message boxes with the Windows flags and answers. Every box goes through the current UiHost,
// so tests answer them from a script instead of a person.
#pragma once

#include <QString>
#include <vector>

class QWidget;

// Buttons.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_CANCELTRYCONTINUE = 0x6;
inline constexpr unsigned MB_TYPEMASK = 0xF;
// Icons.
inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;
// Default button (first by default).
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFBUTTON4 = 0x300;
inline constexpr unsigned MB_DEFMASK = 0xF00;
// Modality and placement: accepted, every box is modal to its owner window.
inline constexpr unsigned MB_APPLMODAL = 0x0000;
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr unsigned MB_TASKMODAL = 0x2000;
inline constexpr unsigned MB_SETFOREGROUND = 0x10000;
inline constexpr unsigned MB_TOPMOST = 0x40000;

// Answers (also the results of dialogs).
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;
inline constexpr int IDHELP = 9;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// The caption of the program's boxes.
QString AppCaption();

// A box with the program's caption, owned by the active window.
int AfxMessageBox(const QString& text, unsigned type = MB_OK);
// A box with a caption of its own (an empty caption gives the program's), owned by `owner`.
int MessageBox(QWidget* owner, const QString& text, const QString& caption = {},
               unsigned type = MB_OK);

// The sound of a box type (MB_OK for the plain beep).
void MessageBeep(unsigned type = MB_OK);

namespace qv::ui {

// The answers a box of this type offers, in button order.
std::vector<int> ButtonsOf(unsigned type);
// The answer Escape and the close button give: IDCANCEL when the box has Cancel, IDOK for a
// box with only OK; 0 when the box cannot be dismissed that way.
int EscapeAnswerOf(unsigned type);

} // namespace qv::ui
