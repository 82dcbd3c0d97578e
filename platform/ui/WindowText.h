// The text and check state of a control, whatever kind of Qt widget stands for it.
#pragma once

#include <QString>

class QWidget;

namespace qv::ui {

// Edit boxes, labels, buttons, combo boxes, text editors, group boxes, spin boxes; a widget of
// another kind has its window title.
QString GetWindowText(const QWidget* control);
void SetWindowText(QWidget* control, const QString& text);

} // namespace qv::ui
