// The Reference pages of equipment items and vendors: the record's three attached files and, on
// request, the equipment history events that concern it, newest first. Events are added and
// opened in the History Event dialog; deletes reach the history table at once.
#pragma once

#include "CAttachIcon.h"
#include "CBEqHist.h"
#include "CBVend.h"
#include "CEquipmentPages.h"

#include <QString>

#include <string>
#include <vector>

class QTreeWidget;

// What the History Event dialog is opened with: the presets for new events and the events, by
// record number (-1 for a new one).
struct HistoryEventRequest
{
    std::string vendor;
    std::string equipID;
    std::vector<long> recordNumbers;
};

// The part both pages share: the attachment rows, the history list and its commands. The page
// carrying it says which events it lists, how stored its record is and what the History Event
// dialog is preset with.
class CHistoryReference
{
public:
    enum {
        IDC_ADD = 9262,
        IDC_EDIT = 9101,
        IDC_DELETE = 9264,
        IDC_LOAD = 9097,
        IDC_LIST = 9099,
    };
    static constexpr int kOpenIds[3] = {1210, 1211, 1212};
    static constexpr int kAttachIds[3] = {1207, 1208, 1209};
    static constexpr int kRemoveIds[3] = {1213, 1214, 1215};

    virtual ~CHistoryReference() = default;
    CHistoryReference(const CHistoryReference&) = delete;
    CHistoryReference& operator=(const CHistoryReference&) = delete;

    void OnLoad();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    QTreeWidget* HistoryList() const;
    bool IsLoaded() const { return m_bLoaded; }
    CAttachIcon::RowIds AttachRow(int i) const;

    // Runs the History Event dialog (no parent) on the request; the list is not read again.
    virtual void RunHistoryEventDialog(const HistoryEventRequest& request);

protected:
    // How the two pages differ in their list.
    struct Style
    {
        int pathIds[3];
        // Load enables the list, and Edit and Delete follow its rows.
        bool followRows;
        // An empty technician's cell.
        QString noTech;
        // The icon of "Please select a record to delete.".
        unsigned noSelectionIcon;
    };
    CHistoryReference(CDialog& page, Style style);

    // Fills the list: the record's events, newest first.
    void LoadHistoryList();
    // No rows, "Load" again, not loaded.
    void ClearHistoryList();
    void ShowAttachments(const std::string* const (&stored)[3]);
    void StoreAttachments(std::string* const (&stored)[3]) const;
    // The list and the thirteen buttons; the row buttons and remove as their contents allow.
    void EnableControls(bool enable);

    // The events whose `key` field equals `text` without regard to case, in the table's
    // default order.
    static void ListEventsNaming(CBEqHist::ListKey key, const std::string& text,
                                 std::vector<CEquipHistoryRecord>& out);

    virtual bool IsRecordStored() const = 0;
    // The record's events in the table's default order.
    virtual void ListEvents(std::vector<CEquipHistoryRecord>& out) const = 0;
    virtual std::string VendorPreset() const { return {}; }
    virtual std::string EquipmentPreset() const { return {}; }

private:
    void EnableRowButtons();

    CDialog& m_page;
    Style m_style;
    bool m_bLoaded = false;
    bool m_bColumnsBuilt = false;
};

// The equipment dialog's page on its working copy: attachments ATTACHA-C and the item's events.
class CEquipmentReferenceDlg : public CEquipmentPage, public CHistoryReference
{
    Q_OBJECT
public:
    enum { IDD = 197 };
    static constexpr int kPathIds[3] = {3191, 3192, 3193};

    explicit CEquipmentReferenceDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadPage() override;
    void StorePage() override;
    void EnablePage(bool clear, bool disable) override;
    // Another item shows: its history is read only when asked for.
    void ResetHistoryList();

protected:
    bool IsRecordStored() const override;
    void ListEvents(std::vector<CEquipHistoryRecord>& out) const override;
    std::string EquipmentPreset() const override;
};

// The vendor dialog's page: the vendor's attachments and the events that name it.
class CVendorReferenceDlg : public CRecordPage, public CHistoryReference
{
    Q_OBJECT
public:
    enum { IDD = 203 };
    static constexpr int kPathIds[3] = {9172, 9173, 9174};

    explicit CVendorReferenceDlg(QWidget* parent = nullptr);
    void InitPage() override;
    void LoadFields() override { LoadPage(); }
    void StoreFields() override { StorePage(); }
    void LoadPage();
    void StorePage();

    CVendorRecord* m_pVendor = nullptr;

protected:
    bool IsRecordStored() const override;
    void ListEvents(std::vector<CEquipHistoryRecord>& out) const override;
    std::string VendorPreset() const override;
};
