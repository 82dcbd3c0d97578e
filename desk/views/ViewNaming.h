// Numbers and file names of new views: which number a scope offers next, and creating a new
// view's file so that two desks naming a view at once never end with one file.
#pragma once

#include "CViewDef.h"
#include "TechProfile.h"

#include <string>

inline constexpr char kGlobalViewPrefix[] = "~~~";
inline constexpr int kLastFreeViewNumber = 899;
inline constexpr char kAllViewNumbersInUse[] = "All view numbers from 1 to 899 are in use.";

// The smallest number from 1 to 899 that no entry carries; 900 when all of them are taken.
int NextFreeViewNumber(const ViewTreeList& list);
// The entries of a scope's view files: the technician's ('P') or the global ones ('G').
ViewTreeList ListViewsOfScope(char scope);
// "<technician id>%03d.VEW" for 'P', "~~~%03d.VEW" for 'G'.
std::string ViewFileNameFor(char scope, int number);

// Writes a new view's file without ever replacing one: when its number was taken meanwhile, the
// next free number of the view's scope is taken (file name and number follow) and the file
// created again. 1 when written; 0 after the message (every number taken, or a failed write).
int CreateNewViewFile(CViewDef* view);
