// The strip of view tabs above the ticket grid: one tab per saved view file, the technician's
// tabs kept in the profile between runs, and one temporary tab for a view without a tab of its
// own.
#pragma once

#include "CViewFilter.h"

#include <QTabBar>

#include <string>

inline constexpr int kMaxViewTabs = 50;

class CViewTabCtrl : public QTabBar
{
    Q_OBJECT
public:
    explicit CViewTabCtrl(QWidget* parent = nullptr);
    ~CViewTabCtrl() override;

    // Fills the strip from the profile's tabs, else the view tree's tabbed views, else the
    // technician's standard views 900 to 903, then selects the profile's tab.
    void FillTabs();
    // Adds a tab at the end; refused with a message at the limit. 1 when added.
    int AddTab(const QString& caption, const std::string& fileName, int select);
    void DeleteCurrentTab();
    void DeleteTab(int index);
    void SetCurrentTab(const QString& caption, const std::string& fileName);
    void RenameTabs(const std::string& fileName, const QString& caption);
    void SaveTabsToProfile();
    void InsertTemporaryTab(const QString& caption);
    void MarkTemporaryCurrent();
    void RemoveTemporaryTab();
    int RestoreSelection();
    void SetCurrentFromSelection();
    int IsSelectable() const;
    int IsInserting() const { return m_bInserting; }
    int IsAddingQuietly() const { return m_bAddingQuietly; }

    // The view file base name of a tab (cut at ".", at most 7 characters); empty for the
    // temporary tab.
    std::string TabFile(int index) const;
    int CurrentTab() const { return IndexOf(m_nCurrentId); }
    int TemporaryTab() const { return IndexOf(m_nTemporaryId); }
    // The base name a file name is kept under.
    static std::string BaseName(const std::string& fileName);

    CViewFilter m_ViewFilter;

private:
    int IndexOf(int id) const;
    int IdOf(int index) const;
    int NewTab(int at, const QString& caption, const std::string& base);

    int m_bReady = 0;
    int m_bInserting = 0;
    int m_nCurrentId = -1;
    int m_nTemporaryId = -1;
    int m_nBeforeTemporaryId = -1;
    int m_bAddingQuietly = 0;
    int m_nNextId = 1;
};
