// The equipment dialog's tests: the User dialog's fixture directory with the history table, the
// equipment switches set per test, pickers answered by the test and the stored events read back.
#pragma once

#include "CBEqHist.h"
#include "CEquipmentDlg.h"
#include "TableSchemas.h"
#include "UserDlgFixture.h"

#include <QComboBox>
#include <QLineEdit>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

// Answers the pickers instead of the Search dialog.
class PickingEquipmentDlg : public CEquipmentDlg
{
public:
    using CEquipmentDlg::CEquipmentDlg;
    std::string RunAssigneePicker(int kind) override
    {
        assigneeKinds.push_back(kind);
        return answer;
    }
    std::string RunVendorPicker(VendorService service) override
    {
        vendorServices.push_back(service);
        return answer;
    }
    std::string answer;
    std::vector<int> assigneeKinds;
    std::vector<VendorService> vendorServices;
};

// An item as the tests write and read it.
struct Item
{
    std::string id;
    std::string type;
    std::string model;
    std::string user = {}; // as field USER stores it
};

// A history event as the tests read it.
struct Event
{
    std::string id;
    std::string kind;
    std::string desc;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& e)
{
    return out << "{" << e.id << ", " << e.kind << ", " << e.desc << "}";
}

class EquipmentDlgFixture : public UserDlgFixture
{
protected:
    void SetUp() override
    {
        UserDlgFixture::SetUp();
        ASSERT_EQ(CreateCBEQHIST((env.dir / "CBEQHIST").c_str()), 1);
        SetSwitches(0, 0, 0);
    }
    void TearDown() override
    {
        g_CBEqHist().Close();
        UserDlgFixture::TearDown();
    }
    // A fresh directory for the next case of a table.
    void Fresh()
    {
        TearDown();
        for (const auto& entry : std::filesystem::directory_iterator(env.dir.path()))
            std::filesystem::remove_all(entry.path());
        SetUp();
    }
    static void SetSwitches(int autoNumbers, int byType, int byModel)
    {
        g_SystemSettings.bAutoEquipmentNumbers = uint8_t(autoNumbers);
        g_SystemSettings.bAssignByType = uint8_t(byType);
        g_SystemSettings.bAssignByModel = uint8_t(byModel);
        WriteSettings();
    }
    void StoreItems(const std::vector<Item>& items)
    {
        AppendRows("CBEQUP", int(items.size()), [&](int i) {
            const Item& item = items[size_t(i)];
            return FieldValues {{"EQUIPID", item.id},
                                {"TYPE", item.type},
                                {"MODEL", item.model},
                                {"USER", item.user}};
        });
    }
    static std::vector<CEquipmentRecord> StoredItems()
    {
        std::vector<CEquipmentRecord> items;
        CBEQUP& table = g_CBEQUP();
        table.SelectTag(nullptr);
        for (int rc = table.ReadNext(0); rc == 0; rc = table.ReadNext(1)) {
            CEquipmentRecord record;
            if (table.LoadRecord(table.nRecNo, record))
                items.push_back(record);
        }
        return items;
    }
    static std::vector<Event> Events()
    {
        std::vector<Event> events;
        for (long n = 1;; ++n) {
            CEquipHistoryRecord record;
            if (!g_CBEqHist().LoadRecord(n, record))
                break;
            events.push_back({record.strEquipID, record.strEventType, record.strDesc});
        }
        return events;
    }
    // Picks an entry (or typed text) in one of the Identification page's lists.
    static void Pick(CEquipmentDlg& dlg, int listId, const QString& text)
    {
        auto* combo = dlg.IdentificationPage()->Item<QComboBox>(listId);
        combo->setEditText(text);
        Q_EMIT combo->activated(combo->currentIndex());
    }
    static QString IdEdit(CEquipmentDlg& dlg)
    {
        return dlg.IdentificationPage()->GetDlgItemText(CEquipmentIdentificationDlg::IDC_EQUIPID);
    }
};
