/*
 * Defines the one shared set of pointers, all initially null.
 */
#include "MergeRecords.h"

MergeRecords g_MergeRecords;
