/*
 * Looks for something to print before it starts the ticket template. A walk over the tickets
 * searches for one in the period that passes the filter, then the template name is resolved and
 * its file looked up, and the template itself runs last. The filter reaches that run through
 * m_pUseFilter, which is set just around the call.
 */
#include "TicketReports.h"

#include "CBTick.h"
#include "CTicketFilter.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QFileInfo>

std::string CTicketReport::TicketTemplateName()
{
    return DefaultPrintTemplate(kPrintTicket);
}

CTicketReport::Outcome CTicketReport::RunTicketReport(QWidget* parent,
                                                      const ViewFilterBlock* filter)
{
    const ReportLayout& l = g_ReportLayout;
    CBTick& tickets = g_CBTick();
    CTicketFilter ticketFilter;
    bool found = false;
    const long seen = WalkReportTickets(false, [&](DATA4* t) {
        // Once a ticket is found the remaining ones are skipped here, while the walk's own count
        // still tells an empty table from an empty period.
        if (found || !DateInRange(l.szPeriodStart, l.szPeriodEnd, TicketField(t, CBTick::DATE_IN)))
            return;
        if (filter) {
            // MatchesFilter is given no ticket, so this one has to be loaded first.
            tickets.getCB(t);
            if (!ticketFilter.MatchesFilter(*filter))
                return;
        }
        found = true;
    });
    if (seen == 0)
        return NoTickets;
    if (!found) {
        AfxMessageBox(QString::fromLatin1(kReportEmptyWarning), MB_ICONWARNING);
        return NothingInPeriod;
    }
    const std::string name = TicketTemplateName();
    if (name.empty()) {
        AfxMessageBox(QStringLiteral("No template selected."));
        return NoTemplate;
    }
    // A name that fails the check is not joined to the reports folder; it is reported as missing
    // under its bare name.
    const std::string path = CheckStoredFileName(name) ? HostDataPath("REPORTS\\" + name) : name;
    if (!CheckStoredFileName(name) || !QFileInfo(QString::fromStdString(path)).isFile()) {
        m_strMissingPath = path;
        AfxMessageBox(qv::os::FromCp1252("Unable to find template: " + path));
        return TemplateMissing;
    }
    m_pUseFilter = filter;
    RunTicketTemplateFile(name, parent);
    m_pUseFilter = nullptr;
    return Printed;
}
