// The steps of the day, in the order the test runs them; each checks what it did in the files
// and windows, and fails the day on any box nobody expected.
#pragma once

class Day;

// 7: at the end of the day, the reports program's tree, the management report printed to PDF,
// the e-mail template of the day's mail edited and saved, and a user's PC audit shown.
void ReportsTemplatesAndAudits(Day& day);
