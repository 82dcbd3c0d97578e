// Field captions: the custom captions of the settings block (ids 2000-2999), the labels of the
// user-defined fields standing in for 84 of those ids, the defaults taken from the field
// catalogue, the propagation of a renamed caption to its related captions, and the field list
// that fills field pick lists.
#pragma once

#include <string>

inline constexpr int kFirstCaptionId = 2000;
inline constexpr int kLastCaptionId = 2999;
inline constexpr size_t kCaptionLength = 19; // characters kept of a caption that is set

// For a caption id, its caption ("&" marks removed unless keepAmpersand is 1); for any other
// field id of the catalogue, the display text of its value in the current merge records
// (GetCatalogueFieldText); empty for an id the catalogue lacks.
std::string GetFieldCaption(int id, int keepAmpersand);
// The caption of an id: the user-defined-field label it stands for when that label is set,
// else the captions-array entry.
std::string ReadFieldCaption(int id);
// The default caption of a caption id: the default name of the catalogue field it maps to.
std::string DefaultFieldCaption(int id);
// Stores a caption (cut to 19 characters) and, with changeAll 1, the same text in its related
// captions; 1. Only the settings block in memory changes.
int SetFieldCaption(int id, const std::string& text, int changeAll);
void SetRelatedCaptions(int id, const std::string& text);

// The field list: the catalogue's view columns in catalogue order. Reset, then call until -1;
// each call gives the view column and its caption (empty for columns without one).
void ResetFieldList();
int GetNextFieldListEntry(std::string& caption);

// The user-defined-field label of a ticket, user or location catalogue entry; empty otherwise.
std::string GetCatalogueUDFCaption(int index);
