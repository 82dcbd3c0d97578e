// The display text of a catalogue field's value in the records a mail merge or a print shows
// (g_MergeRecords), by the field's display type.
#pragma once

#include <string>
#include <vector>

struct CTicketRecord;
struct CUserRecord;
struct CLocationRecord;
struct CTechnicianRecord;
struct CVendorRecord;
struct CEquipmentRecord;

// The organisation name that special field 1700 shows, held for the whole run.
void SetMergeOrganisationName(const std::string& name);

// The value text of catalogue entry `index`; empty when its record is not set.
std::string GetCatalogueFieldText(int index);

// The fields of a record that merges can show, as its table stores them, by position (index 0
// is field 1): texts as they are, dates "YYYYMMDD", times "HHMM", numbers in decimal, yes/no
// fields "Y" or "N". Attachment and workflow fields stay empty.
std::vector<std::string> StoredFieldTexts(const CTicketRecord& r);
std::vector<std::string> StoredFieldTexts(const CUserRecord& r);
std::vector<std::string> StoredFieldTexts(const CLocationRecord& r);
std::vector<std::string> StoredFieldTexts(const CTechnicianRecord& r);
std::vector<std::string> StoredFieldTexts(const CVendorRecord& r);
std::vector<std::string> StoredFieldTexts(const CEquipmentRecord& r);
