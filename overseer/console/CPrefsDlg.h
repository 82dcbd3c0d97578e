// The Options dialog: a tree of pages on the left, the page shown on the right under a caption
// bar. A page stores its values into the settings block in memory when the user leaves it, and
// every page that was shown stores again on OK.
#pragma once

#include "CDialog.h"

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace qv::overseer {

// Reasons a page is asked to store.
inline constexpr int kStoreOnLeave = 3;
inline constexpr int kStoreOnOK = 4;

// The base of every Options page: a child dialog without caption, 292 by 266 dialog units.
class CSAPrefsSubDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CSAPrefsSubDlg(int templateId, QWidget* parent = nullptr);

    int TemplateId() const { return m_nTemplateId; }
    // Builds the page's window inside the dialog (once); true when it exists.
    bool Create(QWidget* dialog);
    bool HasWindow() const { return m_bCreated; }

    // Called each time the page is shown, with the page's topic text.
    virtual int LoadPage(const QString& topic);
    // 0 refuses (the page stays); anything else accepts.
    virtual int StorePage(int reason);
    // Help pressed while the page is shown.
    virtual void OnPageHelp() { }

    void OnOK() override;
    void OnCancel() override;

    // When not empty, the page's tree item takes this text once the user leaves the page.
    char m_szCaption[21] = {};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nTemplateId;
    bool m_bCreated = false;
};

// The bar above the page: a gradient that darkens to the left, the program's constant text on the
// right and the page's caption on the left.
class CPrefsCaption : public QWidget
{
    Q_OBJECT
public:
    explicit CPrefsCaption(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return m_strText; }
    void SetConstantText(const QString& text);
    void SetTitleFace(const QString& face) { m_strFace = face; }
    void SetTitleHeight(int height) { m_nHeight = height; }
    void SetTitleWeight(int weight) { m_nWeight = weight; }
    void SetTitleColor(const QColor& colour) { m_titleColour = colour; }
    // The background for a client area of the given size.
    static QPixmap BuildGradient(const QSize& size, const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
    QString m_strConstant;
    QString m_strFace;
    int m_nHeight = 12;
    int m_nWeight = 400;
    QColor m_titleColour;
    QPixmap m_background;
};

struct PageTreeItem
{
    CSAPrefsSubDlg* pPage = nullptr;
    int nTemplateId = 0;
    CSAPrefsSubDlg* pParent = nullptr;
    QString strCaption;
    QString strTopic; // at most 40 characters
    int nImage = 0;
    QTreeWidgetItem* pTreeItem = nullptr;
    int nPageId = -1;
};

class CPrefsDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDC_PAGE_TREE = 3003,
        IDC_HELP_BUTTON = 3004,
        IDC_PAGE_FRAME = 3005,
        IDC_CAPTION_BAR = 3006,
    };

    explicit CPrefsDlg(QWidget* parent = nullptr);
    ~CPrefsDlg() override;

    // Appends a page; refused once the dialog's window is built. A parent must be added first.
    bool AddPage(int pageId, CSAPrefsSubDlg* page, const QString& caption,
                 const QString& topic = {}, int image = 2, CSAPrefsSubDlg* parent = nullptr);
    void SetTitle(const QString& title) { m_strTitle = title; }
    void SetConstantText(const QString& text) { m_strConstantText = text; }

    int m_nStartPageId = -1;
    CSAPrefsSubDlg* m_pStartPage = nullptr;
    bool m_bValidateBeforeChange = true;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id) override;

    // Every page in the order added, then the one shown (-1 before the first).
    const std::vector<std::unique_ptr<PageTreeItem>>& Pages() const { return m_pages; }
    int CurrentPage() const { return m_nCurPage; }
    CSAPrefsSubDlg* CurrentPageObject() const;
    QTreeWidget* Tree() const { return m_pTree; }
    CPrefsCaption* CaptionBar() const { return m_pCaption; }
    // Selects the page's tree item as a click would: the page left stores first and may refuse.
    void SelectPage(int index);
    // Shows page n in place of the current one; false when it cannot be.
    bool ShowPage(int n);
    void HideCurrentPage();
    void ActivatePage(int n);
    // On OK: every page with a window stores; the first that refuses is shown again.
    bool ValidateAllPages();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    int IndexOf(const QTreeWidgetItem* item) const;

    std::vector<std::unique_ptr<PageTreeItem>> m_pages;
    std::map<const CSAPrefsSubDlg*, QTreeWidgetItem*> m_treeItems;
    int m_nCurPage = -1;
    QRect m_pageRect;
    QString m_strTitle = QStringLiteral("Untitled");
    QString m_strConstantText;
    QTreeWidget* m_pTree = nullptr;
    CPrefsCaption* m_pCaption = nullptr;
    bool m_bSelecting = false;
};

} // namespace qv::overseer
