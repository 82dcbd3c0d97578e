// The Print View window: one record (a ticket, user, location, equipment item, vendor or
// technician) printed through a print template, shown in the window as a preview or sent to
// the printer at once.
#pragma once

#include "CBEQUP.h"
#include "CBTech.h"
#include "CBVend.h"
#include "CDeskHelpers.h"
#include "CDialog.h"
#include "CReportWriter.h"

#include <memory>
#include <string>

class CPrintViewDlg : public CDialog, public CDeskHelpers, public CReportWriter
{
    Q_OBJECT
public:
    enum { IDD = 242 };
    enum Kind {
        KindNone,
        KindTicket,
        KindUser,
        KindLocation,
        KindEquipment,
        KindVendor,
        KindTechnician
    };

    // The records may be null; the caller keeps them alive until the modal run ends.
    CPrintViewDlg(const std::string& templateName, CTicketRecord* ticket, CUserRecord* user,
                  CLocationRecord* location, CEquipmentRecord* equipment,
                  CTechnicianRecord* technician, CVendorRecord* vendor, int preview,
                  QWidget* parent = nullptr);
    ~CPrintViewDlg() override;

    bool OnInitDialog() override;
    void OnBuildDocument();
    void OnSize();
    void OnPreviewClosed();

    // The record kind printed: the first one given, in the order of Kind.
    Kind PrintedKind() const;
    static const char* DefaultTitle(Kind kind);

    // Copies of the records as printed.
    static void FillTicketBuffer(CTicketRecord& buffer, const CTicketRecord& record);
    static void FillUserBuffer(CUserRecord& buffer, const CUserRecord& record);
    static void FillLocationBuffer(CLocationRecord& buffer, const CLocationRecord& record);
    static void FillEquipmentBuffer(CEquipmentRecord& buffer, const CEquipmentRecord& record);
    static void FillVendorBuffer(CVendorRecord& buffer, const CVendorRecord& record);
    static void FillTechnicianBuffer(CTechnicianRecord& buffer, const CTechnicianRecord& record);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string m_strTemplateName;
    CTicketRecord* m_pTicket;
    CUserRecord* m_pUser;
    CLocationRecord* m_pLocation;
    CEquipmentRecord* m_pEquipment;
    CTechnicianRecord* m_pTechnician;
    CVendorRecord* m_pVendor;
    int m_bTicket, m_bUser, m_bLocation, m_bEquipment, m_bTechnician, m_bVendor;
    int m_bPreview;
    int m_bReady = 0;
};
