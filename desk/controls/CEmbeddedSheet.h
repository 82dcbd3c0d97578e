// The tabbed page container that record dialogs carry inside themselves: laid over a
// placeholder frame of the dialog so that the dialog's own fields stay above it. Derived
// sheets add their pages and set the tab titles; this class creates and places the sheet.
#pragma once

#include <QTabWidget>

class CDialog;

class CEmbeddedSheet : public QTabWidget
{
    Q_OBJECT
public:
    // The placeholder frame every record dialog has.
    static constexpr int kPlaceholderId = 3134;

    explicit CEmbeddedSheet(QWidget* parent = nullptr);

    // Makes the sheet a child of the dialog, reachable by Tab. 1.
    int CreateInDialog(QWidget* parent);
    // Lays the sheet over the rectangle of the dialog's control; nothing when it has none.
    void PlaceOverControl(CDialog* parent, int placeholderId = kPlaceholderId);
    // Lays the sheet over a rectangle of the parent's client area (right and bottom
    // exclusive), then shows every page once and returns to the active one.
    void PlaceOverRect(int left, int top, int right, int bottom);
    // Every tab at least as wide as its share of the sheet.
    void SetEqualTabWidths();
    void SetPageTitle(int index, const QString& title);

    // The smallest tab width set by SetEqualTabWidths (0 before).
    int MinimumTabWidth() const;
    // The tab width rule: the sheet's width shared by n tabs.
    static int EqualTabWidth(int sheetWidth, int pages);

private:
    class TabBar;
    TabBar* m_tabBar;
    bool m_equalTabWidths = true;
};
