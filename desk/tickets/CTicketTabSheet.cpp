/*
 * Holds the five ticket pages and shows as tabs those that are present. The constructor makes all
 * of them; AddPages then adds tabs according to the flags and records the same order in m_pages.
 * SetTabTitles comes after AddPages, with the flags unchanged, since it works out tab positions
 * from them.
 */
#include "CTicketTabSheet.h"

#include "Cp1252.h"

CTicketTabSheet::CTicketTabSheet(QWidget* parent)
    : CEmbeddedSheet(parent), m_ResolutionPage(*new CTicketResolutionDlg(this)),
      m_EquipmentPage(*new CTicketEquipmentDlg(this)),
      m_AttachmentsPage(*new CTicketAttachmentsDlg(this)),
      m_BillingPage(*new CTicketBillingDlg(this)), m_UDFPage(*new CTicketUDFDlg(this))
{
    setObjectName(QStringLiteral("TicketTabSheet"));
    // Hidden explicitly, since a page that never becomes a tab would otherwise appear with the
    // sheet as a plain child.
    for (CTicketPage* page : std::initializer_list<CTicketPage*> {
             &m_ResolutionPage, &m_EquipmentPage, &m_AttachmentsPage, &m_BillingPage, &m_UDFPage})
        page->hide();
}

void CTicketTabSheet::AddPages()
{
    const std::pair<int, CTicketPage*> pages[] = {
        {m_bHasResolution, &m_ResolutionPage},
        {m_bHasEquipment, &m_EquipmentPage},
        {1, &m_AttachmentsPage},
        {1, &m_BillingPage},
        {m_bHasUDF, &m_UDFPage},
    };
    m_pages.clear();
    for (const auto& [present, page] : pages)
        if (present) {
            addTab(page, QString());
            m_pages.push_back(page);
        }
}

void CTicketTabSheet::SetTabTitles()
{
    // A data directory whose supervisor never named the pages keeps the pages' own names.
    static const char* const kPageNames[]
        = {"Resolution", "Equipment", "Attachments", "Billing", "Other"};
    const auto title = [](int page) {
        const std::string caption = CFieldHelper::GetPageCaption(page);
        // Page numbers start at 1, the array at 0.
        return caption.empty() ? QString::fromLatin1(kPageNames[page - 1])
                               : qv::os::FromCp1252(caption);
    };
    // Pages 1 and 2 only when present; the tabs after them are always 3, 4 and 5.
    int tab = 0;
    if (m_bHasResolution)
        SetPageTitle(tab++, title(1));
    if (m_bHasEquipment)
        SetPageTitle(tab++, title(2));
    // Without Equipment, Resolution is tab 0 and captions 3, 4 and 5 go to tabs 1, 2 and 3. If
    // Other is missing too, count() is 3 and the loop ends before caption 5.
    for (int caption = 3; caption <= 5 && tab < count(); ++caption)
        SetPageTitle(tab++, title(caption));
}

int CTicketTabSheet::IndexOfPage(const CTicketPage* page) const
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == page)
            return static_cast<int>(i);
    // The page was not added as a tab.
    return -1;
}
