/*
 * Closes the eleven record tables through their common base class, then the counter table by its
 * own call.
 */
#include "DeskTables.h"

#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBEqHist.h"
#include "CBKB.h"
#include "CBLoc.h"
#include "CBSync.h"
#include "CBTRANS.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CBVend.h"

#include <initializer_list>

void CloseDeskTables()
{
    // The list holds addresses, so no table object is copied.
    for (CCBase* table : std::initializer_list<CCBase*> {
             &g_CBTech(), &g_CBLoc(), &g_CBTick(), &g_CBArch(), &g_CBUser(), &g_CBEQUP(),
             &g_CBCMPNT(), &g_CBVend(), &g_CBEqHist(), &g_CBTRANS(), &g_CBKB()})
        table->CloseTable();
    g_CBSync().Close();
}
