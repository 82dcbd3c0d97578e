// A small RTF reader for the rich-text display: paragraphs (alignment, spacing, indent), bold, italic,
// underline, strike-through, font and size, text and highlight colours, unicode escapes, and
// tables as tab-separated lines. Everything else word processors write (style sheets,
// pictures, document information, revision tables and other destinations) is skipped.
#pragma once

#include <QTextEdit>
#include <string>
#include <string_view>

class QTextDocument;

namespace qv::ui {

// Replaces the document's content. Text that is not RTF is shown as plain text and gives false.
bool ReadRtf(std::string_view rtf, QTextDocument& document);

} // namespace qv::ui

// The read-only rich-text display.
class CRtfEditCtrl : public QTextEdit {
    Q_OBJECT
public:
    explicit CRtfEditCtrl(QWidget* parent = nullptr);
    // Replaces the content by the RTF in `text` (Windows-1252 bytes as stored).
    void StreamFromString(std::string text);
};
