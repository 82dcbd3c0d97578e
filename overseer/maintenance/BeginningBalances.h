// The close of a billing period: the transaction table is put aside as MMYYTRAN.DBF/.MDX, a new
// empty one takes its place, the transaction numbers start again at 1, and every location gets
// an opening transaction that carries its balance into the new period.
#pragma once

#include "MaintenanceRun.h"

// Refused while anyone is on line; runs under the supervisor lock. "Calculation Complete" when
// done, else "Failure: Beginning Balances not done" after the reason. A table that cannot be put
// aside whole, or whose new table cannot be made, is put back as it was.
MaintenanceOutcome CalcBeginningBalances(const MaintenanceProgress& progress = {});
