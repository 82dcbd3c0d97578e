// The Options page of one security level: its name and rights on five tabs.
#pragma once

#include "CPrefsDlg.h"
#include "SupervisorHelpers.h"
#include "SystemSettings.h"

#include <array>
#include <cstdint>

class QTabWidget;
class QTreeWidget;

namespace qv::overseer {

#pragma pack(push, 1)
struct SecurityRight
{
    int8_t nRight; // -1 for a free right
    int32_t nControlId; // -1 for a free right; 0 ends the table
    int32_t nTab; // 0-3: CSecurity1-CSecurity4
    char szLabel[50];
};
#pragma pack(pop)
static_assert(sizeof(SecurityRight) == 59);

extern const SecurityRight SecurityRightTable[];

// One tab of a level page; loads when shown, stores when left.
class CSecurityTab : public CDialog
{
    Q_OBJECT
public:
    CSecurityTab(int tab, int level, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void Load();
    void Store();

    int m_nTab;
    int m_nLevel;
    bool m_bLoaded = false;
    bool m_bReadOnly = false; // the technician's own or a more privileged level

protected:
    virtual void OnLoad() { }
    virtual void OnStore() { }
    SecurityLevelRecord& Level() const;
};

class CSecurity1 : public CSecurityTab
{
    Q_OBJECT
public:
    explicit CSecurity1(int level, QWidget* parent = nullptr) : CSecurityTab(0, level, parent) { }
};

class CSecurity2 : public CSecurityTab
{
    Q_OBJECT
public:
    explicit CSecurity2(int level, QWidget* parent = nullptr) : CSecurityTab(1, level, parent) { }
};

class CSecurity3 : public CSecurityTab, public CDeskHelpers
{
    Q_OBJECT
public:
    enum { IDC_SOLUTION_TREE = 3242, IDC_DROP_DOWN = 3243, IDC_DEPARTMENT = 3241 };
    explicit CSecurity3(int level, QWidget* parent = nullptr) : CSecurityTab(2, level, parent) { }
    bool OnInitDialog() override;
    void UpdateShown();

protected:
    void OnLoad() override;
    void OnStore() override;
};

class CSecurity4 : public CSecurityTab
{
    Q_OBJECT
public:
    explicit CSecurity4(int level, QWidget* parent = nullptr) : CSecurityTab(3, level, parent) { }
    bool OnInitDialog() override;
    void UpdateShown();

protected:
    void OnLoad() override;
    void OnStore() override;
};

class CSecurity5 : public CSecurityTab
{
    Q_OBJECT
public:
    enum { IDC_TECHS = 3302, IDC_TEXT = 3303 };
    explicit CSecurity5(int level, QWidget* parent = nullptr) : CSecurityTab(4, level, parent) { }
    ~CSecurity5() override;
    bool OnInitDialog() override;
    QTreeWidget* Techs() const { return m_pTechs; }

protected:
    void OnLoad() override;

private:
    QTreeWidget* m_pTechs = nullptr;
};

class CSecurityLevelPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum { IDC_NAME = 3200, IDC_FRAME = 3160 };

    explicit CSecurityLevelPage(int level, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;

    // A technician changes only the levels below his own in privilege; level 0 changes all.
    bool ReadOnly() const;
    CSecurityTab* Tab(int i) const { return m_tabs[static_cast<size_t>(i)]; }
    QTabWidget* Sheet() const { return m_pSheet; }

    int m_nLevel;
    bool m_bLoadAtInit = false;

private:
    bool m_bLoaded = false;
    QTabWidget* m_pSheet = nullptr;
    std::array<CSecurityTab*, 5> m_tabs = {};
    int m_nActive = -1;
};

} // namespace qv::overseer
