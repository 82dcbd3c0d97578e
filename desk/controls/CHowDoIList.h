// How-Do-I help: the questions of HDILIST8.HDI in the data directory, read once per run and
// shared by the main window and the record dialogs; a question opens the help page at a context
// or shows its answer in a balloon.
#pragma once

#include "CBalloonPopup.h"
#include "CDialog.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

class QMenu;

inline constexpr int kFirstHowDoICommand = 1300;
inline constexpr int kLastHowDoICommand = 1599;
inline constexpr int ID_HOW_DO_I = 10374;

struct HowDoITopic
{
    int nOwnerCode = 0;
    int nOwnerTemplate = 0; // 0: no window lists it
    int bSeparator = 0;
    int nCommandId = 0;
    int nKind = 0; // 1: opens the help page
    int nHelpContext = 0;
    QString strCaption;
    QString strBalloon;
};

// The list of the run, absent until the first load.
extern std::unique_ptr<std::vector<HowDoITopic>> g_pHowDoITopics;

// The items of a list file's bytes, numbered from 0 with their command ids.
std::vector<HowDoITopic> ParseHowDoIList(std::string_view bytes);
// The dialog template an owner code stands for; 0 for none.
int HowDoIOwnerTemplate(int ownerCode);

class CHowDoIList
{
public:
    virtual ~CHowDoIList() = default;
    // Reads the file unless the list is loaded; a failure is shown and leaves it absent.
    void Load();
    static void FreeAll();
    // The first topic of the owner template with that command id, or null.
    const HowDoITopic* Find(int ownerTemplate, int commandId) const;
    // Adds the owner template's topics to a menu, in list order; each action carries its id.
    void FillMenu(QMenu& menu, int ownerTemplate) const;
};

// The base of the record dialogs that offer How-Do-I questions of their own template.
class CHDIDialog : public CDialog
{
    Q_OBJECT
public:
    CHDIDialog(int templateId, QWidget* parent, int widthDu = 0, int heightDu = 0);
    ~CHDIDialog() override;

    // The "How Do I..." command: the menu of this dialog's questions at the mouse.
    void ShowHowDoIMenu();
    // The menu ShowHowDoIMenu tracks; null for a dialog under 100 pixels tall.
    std::unique_ptr<QMenu> BuildHowDoIMenu();
    void OnHowDoITopic(int id);
    void OnBalloonClosed();
    bool OnCommand(int id) override;

    int TemplateId() const { return m_nTemplateId; }
    int ShowsHowDoI() const { return m_bShowHDI; }
    CBalloonPopup* Balloon() const { return m_pBalloon; }

protected:
    bool event(QEvent* e) override;
    // A plain dialog built on this one offers no "How Do I..." at all.
    void HideHowDoI() { m_bShowHDI = 0; }

private:
    int m_nTemplateId;
    CHowDoIList m_HowDoI;
    int m_bShowHDI;
    QPointer<CBalloonPopup> m_pBalloon;
};

// How-Do-I for the main window (owner code 200): opens the topic's help page or a balloon
// owned by `owner`, replacing the one in `balloon`. Nothing for an unknown id.
void OpenMainWindowTopic(QWidget* owner, int id, QPointer<CBalloonPopup>& balloon);
