// The customise sheet of the main frame's command bars: the Commands page lists the commands by
// the categories of the frame's menu, the Options page sets how the tool bars look.
#pragma once

#include "CDialog.h"
#include "CommandBars.h"

#include <vector>

class QCheckBox;
class QListWidget;
class QMainWindow;
class QSettings;
class QTabWidget;

// How the tool bars look; kept with the bars' layout.
struct CommandBarOptions
{
    bool bLargeIcons = false;
    bool bShowScreenTips = true;

    void Load(QSettings& settings, const QString& name);
    void Save(QSettings& settings, const QString& name) const;
    // Applies the options to every tool bar of the frame.
    void Apply(QMainWindow& frame) const;
};

class CCustomizeDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDC_PAGES = 99,
        IDC_CATEGORIES = 100,
        IDC_COMMANDS = 101,
        IDC_LARGE_ICONS = 110,
        IDC_SCREEN_TIPS = 111,
    };

    // The commands page takes its categories from `menu`; OK applies the options to `frame`.
    CCustomizeDlg(const std::vector<MenuEntry>& menu, CommandBarOptions& options,
                  QMainWindow* frame);

    bool OnInitDialog() override;
    void OnOK() override;

    // The categories: the menu's own, then "All Commands", "Built-in Menus" and "New Menu".
    QStringList Categories() const;
    // The captions the commands list shows for a category.
    QStringList CommandsOf(int category) const;
    QTabWidget* Pages() const { return m_pPages; }

private:
    void ShowCategory(int category);

    const std::vector<MenuEntry>& m_menu;
    CommandBarOptions& m_options;
    QMainWindow* m_pFrame;
    QTabWidget* m_pPages = nullptr;
    QListWidget* m_pCategories = nullptr;
    QListWidget* m_pCommands = nullptr;
    QCheckBox* m_pLargeIcons = nullptr;
    QCheckBox* m_pScreenTips = nullptr;
};
