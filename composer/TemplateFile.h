// The e-mail template file (.tes): its head values, the field table that gives the placeholder
// codes their meaning, and the conversions between the stored form (what the file holds), the
// editing form (what the editor shows) and the old template format. Texts are Windows-1252
// bytes; the conversions keep no state between calls and cut nothing.
#pragma once

#include <cstdint>
#include <string>

struct TEMPLATE_FIELD
{
    int32_t nCode;
    const char* szName; // at most 31 characters
    char cCategory; // T U L A I R F S, X for the end entry
};

inline constexpr int kTemplateFieldCount = 179;
inline constexpr int32_t kTemplateFieldEnd = 9999;

// The 179 fields in table order, then the end entry (9999, "END", 'X').
extern const TEMPLATE_FIELD g_TemplateFields[kTemplateFieldCount + 1];

// The head of a template: description, To, Cc, Bcc and subject.
struct TEMPLATE_HEADER
{
    std::string strDescription;
    std::string strTo;
    std::string strCc;
    std::string strBcc;
    std::string strSubject;
};

// A file's content becomes the body in editing form; the head values go to `header`. A text
// not in the current format is converted from the old one first, with a box that says so.
void ConvertTemplateOnLoad(std::string& text, TEMPLATE_HEADER& header);
// The body in editing form and the head values become the file's content in stored form.
void ConvertTemplateOnSave(std::string& text, const TEMPLATE_HEADER& header);

// Direction 0: stored placeholders (%1001%) into editing form (%T.Ticket_Number%); 1 back.
void ConvertPlaceholders(std::string& text, int direction);
// The inner text of a stored placeholder in editing form; keepSigns tells whether the result
// stands between two "%".
std::string CodeToPlaceholder(const std::string& inner, bool& keepSigns);
// The inner text of an editing placeholder in stored form; the signs are always kept.
std::string PlaceholderToCode(const std::string& inner);

// Rewrites an old-format text into the current form, after the "Old Format" box.
void ConvertOldTemplate(std::string& text);
// One line of an old-format text (number counts from 0); drop is set for a comment line.
std::string ConvertOldTemplateLine(const std::string& line, int number, bool& drop);

// Splits the head lines among the first six lines off into `header`; the rest is the body.
void ReadTemplateHeader(std::string& text, TEMPLATE_HEADER& header);
// Puts the version line and the five head lines in front of the body.
void WriteTemplateHeader(std::string& text, const TEMPLATE_HEADER& header);

// The first entry with this code, or null.
const TEMPLATE_FIELD* FindTemplateField(int32_t code);
