// The supervisor's side of the change log: the extract of QVCHGLOG.ENC into the readable text
// file LOG.TXT of the data directory, and the clearing of the log.
#pragma once

// Writes LOG.TXT anew, one line per record: a blank, the line as the ticket save wrote it (a
// closing line end turned into a blank), CR LF. With report 1 ends with "Log extracted to %s.".
// With clear 1 the log is emptied in the same hold of the file, so no line appended meanwhile
// is lost. 1 when both files could be opened and LOG.TXT was written, else 0 after a message.
int ExtractChangeLog(int report, int clear = 0);

// Asks "Are you sure you want to clear the change log?" and on Yes empties the log.
void ClearChangeLog();
