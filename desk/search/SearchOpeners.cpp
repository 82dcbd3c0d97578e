#include "SearchOpeners.h"

#include "CBVend.h"
#include "SearchCommands.h"

namespace {

SearchRecordOpener& OpenerOf(SearchKind kind)
{
    static SearchRecordOpener openers[kSearchKinds]; // built on first use
    return openers[static_cast<int>(kind)];
}

} // namespace

void RegisterSearchOpener(SearchKind kind, SearchRecordOpener opener)
{
    OpenerOf(kind) = std::move(opener);
}

bool HasSearchOpener(SearchKind kind)
{
    return static_cast<bool>(OpenerOf(kind));
}

int OpenSearchRecord(SearchKind kind, QWidget* parent, const SearchOpenRequest& request)
{
    // A copy, so an opener that registers another while it runs does not pull the rug.
    const SearchRecordOpener opener = OpenerOf(kind);
    return opener ? opener(parent, request) : 0;
}

int OpenStoredVendor(QWidget* parent, const std::string& name)
{
    if (name.empty())
        return 0;
    const long recordNumber = g_CBVend().GetRecNo(name);
    if (recordNumber < 1 || !CheckAddRight(SearchKind::Vendors))
        return 0;
    SearchOpenRequest request;
    request.recordNumbers.push_back(recordNumber);
    return OpenSearchRecord(SearchKind::Vendors, parent, request);
}
