// Copies of a table's files kept while a whole-file operation (pack, memo compression) rewrites
// them in place, so that a failure or a crash leaves the table as it was.
#pragma once

#include "File4.h"

#include <string>
#include <vector>

namespace dbase {

class UndoJournal {
public:
    explicit UndoJournal(std::string dbfPath) : m_journal(dbfPath + ".journal") {}
    // Copies each file and then writes the journal that names the copies. False when that fails;
    // nothing has changed then.
    bool Begin(const std::vector<File4*>& files);
    // Puts every copy back over its file, through the given opens.
    bool Restore();
    // The operation succeeded: the copies and the journal go.
    void Commit();

private:
    std::string m_journal;
    std::vector<std::pair<File4*, std::string>> m_copies;
};

// At open: a journal left by an operation that died is rolled back, unless its owner still holds
// the table's whole-file lock (it is still running).
void RecoverInterrupted(const std::string& dbfPath, File4& dbf);

} // namespace dbase
