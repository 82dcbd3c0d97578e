// Field and tag lists of the two tables that have their own record classes: the counter,
// presence and lock table CBSYNC and the technician profile table CBPROFIL. Every program that
// creates them uses these lists, so all of them agree on the layout. Each list ends with an
// entry whose name is null.
#pragma once

#include "d4all.h"

extern const FIELD4INFO kCBSyncFields[];
extern const TAG4INFO kCBSyncTags[];

extern const FIELD4INFO kCBProfilFields[];
extern const TAG4INFO kCBProfilTags[];
// The profile's memo block size, set on the context before the table is created; the engine
// rounds it up to whole 512-byte units.
inline constexpr int kCBProfilMemoBlockSize = 32000;
