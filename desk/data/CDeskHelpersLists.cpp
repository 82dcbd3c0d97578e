// Status and priority letters back to their texts.
#include "CDeskHelpers.h"
#include "FixedText.h"
#include "SystemSettings.h"

namespace {

// The text of the first entry whose letter is `letter`; empty when none has it.
template<class Entry, size_t N>
std::string TextOfLetter(const Entry (&entries)[N], char Entry::*letterField, char letter)
{
    for (const Entry& entry : entries)
        if (entry.*letterField == letter)
            return std::string(FixedText(entry.szDescription));
    return {};
}

} // namespace

std::string CDeskHelpers::GetStatusText(int kind, std::string_view letter)
{
    if (letter.empty())
        return {};
    const SystemSettings& s = g_SystemSettings;
    switch (kind) {
    case 0:
        return TextOfLetter(s.aTicketStatuses, &StatusListEntry::cLetter, letter[0]);
    case 1:
        return TextOfLetter(s.aUserStatuses, &StatusListEntry::cLetter, letter[0]);
    case 2:
        return TextOfLetter(s.aLocationStatuses, &StatusListEntry::cLetter, letter[0]);
    default:
        return {};
    }
}

std::string CDeskHelpers::GetPriorityText(std::string_view letter)
{
    if (letter.empty())
        return {};
    return TextOfLetter(g_SystemSettings.aPriorities, &PriorityRecord::cCode, letter[0]);
}
