// The read-only rich-text display (the news board shows its RTF file in it).
#pragma once

#include <QTextEdit>
#include <string>

class CRtfEditCtrl : public QTextEdit
{
    Q_OBJECT
public:
    explicit CRtfEditCtrl(QWidget* parent = nullptr);
    // Replaces the content by the RTF in `text` (Windows-1252 bytes as stored); an empty text
    // leaves the control empty.
    void StreamFromString(std::string text);
};
