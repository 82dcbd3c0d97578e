/*
 * Prints or previews one record through a report template. OnInitDialog runs OnBuildDocument,
 * which checks the template, copies the records to be printed, points the global g_MergeRecords at
 * the copies and runs the template to produce the document. Printing closes the document and ends
 * the dialog at once, while a preview keeps both open until the preview is closed. g_MergeRecords
 * is shared state: it refers to local copies during the run and must be put back before they are
 * destroyed.
 */
#include "CPrintViewDlg.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "MergeRecords.h"

#include <QFileInfo>
#include <cstdio>

namespace {

// The print keeps the first 239 characters of the long texts, as their short fields hold.
constexpr size_t kPrintedMemo = 239;

} // namespace

// The records are borrowed and must outlive the build in OnInitDialog. A null pointer means the
// record is not given, and the flags set here decide what is printed.
CPrintViewDlg::CPrintViewDlg(const std::string& templateName, CTicketRecord* ticket,
                             CUserRecord* user, CLocationRecord* location,
                             CEquipmentRecord* equipment, CTechnicianRecord* technician,
                             CVendorRecord* vendor, int preview, QWidget* parent)
    : CDialog(parent, 470, 300), m_strTemplateName(templateName), m_pTicket(ticket), m_pUser(user),
      m_pLocation(location), m_pEquipment(equipment), m_pTechnician(technician), m_pVendor(vendor),
      m_bTicket(ticket != nullptr), m_bUser(user != nullptr), m_bLocation(location != nullptr),
      m_bEquipment(equipment != nullptr), m_bTechnician(technician != nullptr),
      m_bVendor(vendor != nullptr), m_bPreview(preview)
{
    setObjectName(QStringLiteral("PrintViewDlg"));
    setWindowTitle(QStringLiteral("Print View"));
    setSizeGripEnabled(true);
}

CPrintViewDlg::~CPrintViewDlg()
{
    // The preview is a child of this window: the document goes first.
    CloseReportDoc();
}

// The order matters, because a ticket can come with its user and location, and a user with a
// location. Given ticket, user and location the result is KindTicket; given user and location it
// is KindUser.
CPrintViewDlg::Kind CPrintViewDlg::PrintedKind() const
{
    if (m_bTicket)
        return KindTicket;
    if (m_bUser)
        return KindUser;
    if (m_bLocation)
        return KindLocation;
    if (m_bEquipment)
        return KindEquipment;
    if (m_bVendor)
        return KindVendor;
    if (m_bTechnician)
        return KindTechnician;
    return KindNone;
}

const char* CPrintViewDlg::DefaultTitle(Kind kind)
{
    switch (kind) {
    case KindTicket:
        return "Ticket";
    case KindUser:
        return "User";
    case KindLocation:
        return "Location";
    case KindEquipment:
        return "Equipment";
    case KindVendor:
        return "Vendor";
    case KindTechnician:
        return "Technician";
    case KindNone:
        break;
    }
    return "";
}

// Shortens the copy, so the caller's record keeps its full texts. A problem of 500 characters is
// cut to 239, and one of 239 or fewer stays as it is.
void CPrintViewDlg::FillTicketBuffer(CTicketRecord& buffer, const CTicketRecord& record)
{
    buffer = record;
    if (buffer.strProblem.size() > kPrintedMemo)
        buffer.strProblem.resize(kPrintedMemo);
    if (buffer.strResolution.size() > kPrintedMemo)
        buffer.strResolution.resize(kPrintedMemo);
}

void CPrintViewDlg::FillUserBuffer(CUserRecord& buffer, const CUserRecord& record)
{
    buffer = record;
}

void CPrintViewDlg::FillLocationBuffer(CLocationRecord& buffer, const CLocationRecord& record)
{
    buffer = record;
}

void CPrintViewDlg::FillEquipmentBuffer(CEquipmentRecord& buffer, const CEquipmentRecord& record)
{
    buffer = record;
}

void CPrintViewDlg::FillVendorBuffer(CVendorRecord& buffer, const CVendorRecord& record)
{
    buffer = record;
}

void CPrintViewDlg::FillTechnicianBuffer(CTechnicianRecord& buffer, const CTechnicianRecord& record)
{
    buffer = record;
}

bool CPrintViewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The document is built before the window first shows.
    OnBuildDocument();
    // Set after the build, so resize events that arrive earlier do not make OnSize reach for a
    // document that is not ready.
    m_bReady = 1;
    return true;
}

void CPrintViewDlg::OnBuildDocument()
{
    std::string path = "REPORTS\\" + m_strTemplateName;
    // The name is checked before a host path is made from it. A rejected name ends the dialog with
    // no message from here.
    if (!CheckStoredFileName(m_strTemplateName)) {
        EndDialog(IDCANCEL);
        return;
    }
    const std::string hostPath = HostDataPath(path);
    // An empty name would leave the path of the REPORTS folder itself, so it is treated like a
    // missing file.
    if (m_strTemplateName.empty() || !QFileInfo(QString::fromStdString(hostPath)).isFile()) {
        char text[600];
        std::snprintf(text, sizeof text, "Unable to find template %s", hostPath.c_str());
        AfxMessageBox(qv::os::FromCp1252(text));
        EndDialog(IDCANCEL);
        return;
    }

    const Kind kind = PrintedKind();
    if (kind == KindNone) {
        EndDialog(IDCANCEL);
        return;
    }
    // The records as printed; the merge records point at them while the template runs.
    auto ticket = std::make_unique<CTicketRecord>();
    auto user = std::make_unique<CUserRecord>();
    auto location = std::make_unique<CLocationRecord>();
    auto equipment = std::make_unique<CEquipmentRecord>();
    auto vendor = std::make_unique<CVendorRecord>();
    auto technician = std::make_unique<CTechnicianRecord>();
    // The whole set is saved, since a run may replace several pointers, and it is restored after
    // the run whichever kind was printed.
    const MergeRecords saved = g_MergeRecords;
    switch (kind) {
    case KindTicket:
        FillTicketBuffer(*ticket, *m_pTicket);
        g_MergeRecords.pTicket = ticket.get();
        // User and location are optional additions to a ticket; their pointers are replaced only
        // when the records were given.
        if (m_bUser) {
            FillUserBuffer(*user, *m_pUser);
            g_MergeRecords.pUser = user.get();
        }
        if (m_bLocation) {
            FillLocationBuffer(*location, *m_pLocation);
            // The location's company is the one printed, not the ticket's stored one.
            ticket->strCompName = location->strCompany;
            g_MergeRecords.pLocation = location.get();
        }
        break;
    case KindUser:
        FillUserBuffer(*user, *m_pUser);
        g_MergeRecords.pUser = user.get();
        if (m_bLocation) {
            FillLocationBuffer(*location, *m_pLocation);
            g_MergeRecords.pLocation = location.get();
        }
        break;
    case KindLocation:
        FillLocationBuffer(*location, *m_pLocation);
        g_MergeRecords.pLocation = location.get();
        break;
    case KindEquipment:
        FillEquipmentBuffer(*equipment, *m_pEquipment);
        g_MergeRecords.pEquipment = equipment.get();
        break;
    case KindVendor:
        FillVendorBuffer(*vendor, *m_pVendor);
        g_MergeRecords.pVendor = vendor.get();
        break;
    case KindTechnician:
        FillTechnicianBuffer(*technician, *m_pTechnician);
        g_MergeRecords.pTechnician = technician.get();
        break;
    case KindNone:
        break;
    }

    // If the template cannot be read, no document is opened, and the end of this method closes the
    // dialog.
    if (ReadTemplate(m_strTemplateName, m_strTemplate)) {
        m_strTitle = DefaultTitle(kind);
        m_bMultiRecord = 0;
        RunTemplate(this);
        // A template without "S" opened nothing, and nothing is shown.
        if (VpeIsOpen(m_hDoc)) {
            VpeGotoPage(m_hDoc, 1);
            if (m_bPreview) {
                // Connected before the preview opens, so that its closing cannot be missed.
                QObject::connect(VpeGetNotifier(m_hDoc), &VpeNotifier::PreviewClosed, this,
                                 [this] { OnPreviewClosed(); });
                VpePreviewDoc(m_hDoc, nullptr, 1);
            } else {
                VpePrintDoc(m_hDoc, 1);
            }
        }
    }
    m_strTemplate.clear();
    // The pointers set above lead to objects that die when this method returns, so the old ones
    // must be back by then.
    g_MergeRecords = saved;

    // Reached with an open preview, this leaves the dialog running, and the destructor closes the
    // document. In the other cases, a finished print or nothing opened, the work is done and the
    // dialog ends with IDOK.
    if (!m_bPreview || !VpeIsOpen(m_hDoc)) {
        CloseReportDoc();
        EndDialog(IDOK);
    }
}

// Keeps the preview filling the whole window. Without a preview window the handle is null and
// nothing is moved.
void CPrintViewDlg::OnSize()
{
    if (!m_bReady)
        return;
    if (QWidget* preview = VpeWindowHandle(m_hDoc))
        preview->setGeometry(0, 0, width(), height());
}

void CPrintViewDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    OnSize();
}

// The dialog serves just to hold the preview, so it ends along with it.
void CPrintViewDlg::OnPreviewClosed()
{
    EndDialog(IDCANCEL);
}
