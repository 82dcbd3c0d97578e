// The ticket reports: every ticket opened in the period printed through the technician's ticket
// print template, one page set per ticket in the order the tickets were entered.
#pragma once

#include "CodedReports.h"

#include <string>

class QWidget;

class CTicketReport : public CReportWriter
{
public:
    enum Outcome {
        Printed,
        NoTickets, // the ticket table holds no ticket: nothing is said
        NothingInPeriod, // "Report is empty"
        NoTemplate, // "No template selected."
        TemplateMissing, // "Unable to find template: " and the path
    };

    // The ticket template: the technician's own before the system's default; empty for none.
    static std::string TicketTemplateName();

    // Runs the template over the tickets of the report layout's period that pass `filter`
    // (null: no filter), with `parent` as the document's parent. The messages are shown
    // through the message box; the template's document, when it opened one, is m_hDoc.
    Outcome RunTicketReport(QWidget* parent, const ViewFilterBlock* filter);

    // The full path of a missing template, for its message.
    std::string m_strMissingPath;
};
