// A small RTF reader for the rich-text display: paragraphs (alignment, spacing, indent), bold,
// italic, underline, strike-through, font and size, text and highlight colours, unicode escapes,
// and tables as tab-separated lines. Everything else word processors write (style sheets, pictures,
// document information, revision tables and other destinations) is skipped.
#pragma once

#include <string>
#include <string_view>

class QTextDocument;

namespace qv::ui {

// Replaces the document's content. Text that is not RTF is shown as plain text and gives false.
bool ReadRtf(std::string_view rtf, QTextDocument& document);

} // namespace qv::ui
