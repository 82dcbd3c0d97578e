/*
 * Holds one pointer to the linked frame; it borrows the frame, never deletes it.
 */
#include "MainWindowLink.h"

namespace {

CMainWindowLink*& Link()
{
    static CMainWindowLink* link = nullptr;
    return link;
}

} // namespace

CMainWindowLink* MainWindowLink()
{
    return Link();
}

void SetMainWindowLink(CMainWindowLink* link)
{
    Link() = link;
}
