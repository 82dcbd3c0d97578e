/*
 * Reads the question file into one topic list shared by the whole program, and offers its topics
 * in menus. Each topic belongs to an owner template and gets a command id from its place in the
 * file. Load must come before FillMenu or Find, which otherwise yield nothing. A dialog fills a
 * menu with its own template's topics, takes the chosen id back through OnHowDoITopic, and opens a
 * help page or a balloon.
 */
#include "CHowDoIList.h"

#include "CDeskWindowHelpers.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "MessageBox.h"
#include "TechProfile.h"

#include <QCursor>
#include <QFile>
#include <QMenu>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// Null until a load succeeds and again after FreeAll. Topic pointers returned by Find point into
// this vector and end with it.
std::unique_ptr<std::vector<HowDoITopic>> g_pHowDoITopics;

namespace {

constexpr size_t kMaxItem = 2000;
constexpr int kMaxBalloon = 1000;

QString Field(std::string_view bytes)
{
    return qv::os::FromCp1252(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Splits an item at its first two semicolons and then at "~~", so a caption may itself contain
// semicolons. "300;&12;Print~~Text" gives owner template 101, kind 1, help context 12, caption
// "Print" and balloon "Text".
HowDoITopic ParseItem(std::string_view item)
{
    HowDoITopic t;
    const size_t first = item.find(';');
    t.nOwnerCode = std::atoi(std::string(item.substr(0, first)).c_str());
    t.nOwnerTemplate = HowDoIOwnerTemplate(t.nOwnerCode);
    std::string_view rest
        = first == std::string_view::npos ? std::string_view() : item.substr(first + 1);
    const size_t second = rest.find(';');
    std::string number(rest.substr(0, second));
    rest = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);
    if (!number.empty() && number[0] == '&') {
        t.nKind = 1;
        // atoi skips a leading blank but would stop at the "&" and return 0.
        number[0] = ' ';
    }
    if (number == "SEP") {
        t.bSeparator = 1;
        return t;
    }
    t.nHelpContext = std::atoi(number.c_str());
    const size_t tilde = rest.find("~~");
    t.strCaption = Field(rest.substr(0, tilde));
    if (tilde != std::string_view::npos)
        t.strBalloon = Field(rest.substr(tilde + 2)).left(kMaxBalloon);
    if (t.strCaption.isEmpty())
        t.strCaption = QStringLiteral(" ");
    if (t.strBalloon.isEmpty())
        t.strBalloon = QStringLiteral(" ");
    return t;
}

bool HowDoIOn()
{
    return !g_pTechProfile || g_pTechProfile->bHideHowDoI == 0;
}

void OpenTopic(QWidget* owner, const HowDoITopic& t, QPointer<CBalloonPopup>& balloon)
{
    // The previous balloon goes first, even when the new topic opens a help page, so an owner's
    // pointer holds one balloon at most.
    delete balloon.data();
    if (t.nKind == 1) {
        ShowHelpTopic(owner, kHelpContext, t.nHelpContext);
        return;
    }
    balloon = new CBalloonPopup(owner, 250, 400, 20, 20, t.strBalloon);
    CBalloonPopup::MoveToScreenCorner(balloon);
}

} // namespace

// Maps the owner code written in the file to a dialog template id, for example 300 to 101; an
// unknown code gives 0.
int HowDoIOwnerTemplate(int ownerCode)
{
    static const std::pair<int, int> table[] = {
        {100, 100},   {200, 200}, {300, 101}, {301, 169}, {302, 183}, {303, 207},
        {304, 32014}, {305, 164}, {306, 163}, {307, 192}, {308, 199},
    };
    for (const auto& [code, id] : table)
        if (code == ownerCode)
            return id;
    return 0;
}

// Walks the text item by item until "^^" or the end. Line breaks between items are skipped, and a
// semicolon where an item would start makes the rest of that line a remark.
std::vector<HowDoITopic> ParseHowDoIList(std::string_view b)
{
    std::vector<HowDoITopic> topics;
    size_t p = 0;
    while (p < b.size() && b.compare(p, 2, "^^") != 0) {
        if (b[p] == '\r' || b[p] == '\n') {
            p += b.compare(p, 2, "\r\n") == 0 ? 2 : 1;
        } else if (b[p] == ';') {
            p = b.find('\n', p);
            p = p == std::string_view::npos ? b.size() : p + 1;
        } else {
            // An item without its end mark runs to the end of the file and ends the list.
            size_t at = b.find("@@", p);
            const size_t end = at == std::string_view::npos ? b.size() : at;
            std::string_view item = b.substr(p, end - p);
            // Only the copy is cut; the walk goes on from the real end mark, so the surplus bytes
            // are dropped and not read as another item.
            if (item.size() > kMaxItem)
                item = item.substr(0, kMaxItem);
            HowDoITopic t = ParseItem(item);
            // Numbers run over the whole file, separators and all owners included, so the third
            // item gets kFirstHowDoICommand + 2 whichever dialog it belongs to.
            t.nCommandId = kFirstHowDoICommand + static_cast<int>(topics.size());
            topics.push_back(std::move(t));
            if (at == std::string_view::npos)
                break;
            p = at + 2;
            if (b.compare(p, 2, "\r\n") == 0)
                p += 2;
        }
    }
    return topics;
}

void CHowDoIList::Load()
{
    // A failed load leaves the pointer null, so the next call tries again and may show its message
    // again. A file that has bytes but no items counts as loaded.
    if (g_pHowDoITopics)
        return;
    const std::string path = HostDataPath("HDILIST8.HDI");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AfxMessageBox(qv::os::FromCp1252(path) + QStringLiteral(" was not found."));
        return;
    }
    const std::string bytes {std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty()) {
        AfxMessageBox(QStringLiteral("Access not allowed to Menulist (%1)\n\nError Code: %2")
                          .arg(qv::os::FromCp1252(path))
                          .arg(errno),
                      MB_ICONERROR);
        return;
    }
    g_pHowDoITopics = std::make_unique<std::vector<HowDoITopic>>(ParseHowDoIList(bytes));
}

void CHowDoIList::FreeAll()
{
    g_pHowDoITopics.reset();
}

const HowDoITopic* CHowDoIList::Find(int ownerTemplate, int commandId) const
{
    if (!g_pHowDoITopics)
        return nullptr;
    for (const HowDoITopic& t : *g_pHowDoITopics)
        if (t.nOwnerTemplate == ownerTemplate && t.nCommandId == commandId)
            return &t;
    return nullptr;
}

void CHowDoIList::FillMenu(QMenu& menu, int ownerTemplate) const
{
    if (!g_pHowDoITopics)
        return;
    for (const HowDoITopic& t : *g_pHowDoITopics) {
        if (t.nOwnerTemplate != ownerTemplate)
            continue;
        if (t.bSeparator)
            menu.addSeparator();
        else
            menu.addAction(t.strCaption)->setData(t.nCommandId);
    }
}

CHDIDialog::CHDIDialog(int templateId, QWidget* parent, int widthDu, int heightDu)
    : CDialog(parent, widthDu, heightDu), m_nTemplateId(templateId), m_bShowHDI(HowDoIOn() ? 1 : 0)
{ }

CHDIDialog::~CHDIDialog()
{
    delete m_pBalloon.data();
}

// Returns null for a dialog less than 100 pixels high, and ShowHowDoIMenu then shows nothing.
std::unique_ptr<QMenu> CHDIDialog::BuildHowDoIMenu()
{
    if (height() < 100)
        return nullptr;
    m_HowDoI.Load();
    auto menu = std::make_unique<QMenu>(this);
    m_HowDoI.FillMenu(*menu, m_nTemplateId);
    return menu;
}

void CHDIDialog::ShowHowDoIMenu()
{
    std::unique_ptr<QMenu> menu = BuildHowDoIMenu();
    if (!menu)
        return;
    if (QAction* chosen = menu->exec(QCursor::pos()))
        OnHowDoITopic(chosen->data().toInt());
}

void CHDIDialog::OnHowDoITopic(int id)
{
    // The profile is read again here, while m_bShowHDI keeps the answer from construction; both
    // must allow the help.
    if (!HowDoIOn() || m_bShowHDI != 1)
        return;
    const HowDoITopic* t = m_HowDoI.Find(m_nTemplateId, id);
    if (!t)
        return;
    OpenTopic(this, *t, m_pBalloon);
}

void CHDIDialog::OnBalloonClosed()
{
    // The title bar belongs to the window manager, so there is no caption button to paint.
    update();
}

bool CHDIDialog::OnCommand(int id)
{
    if (id == ID_HOW_DO_I) {
        ShowHowDoIMenu();
        return true;
    }
    // Ids in this range end here even when no topic matches, so CDialog does not see them.
    if (id >= kFirstHowDoICommand && id <= kLastHowDoICommand) {
        OnHowDoITopic(id);
        return true;
    }
    return CDialog::OnCommand(id);
}

bool CHDIDialog::event(QEvent* e)
{
    if (e->type() == kBalloonClosedEvent) {
        OnBalloonClosed();
        return true;
    }
    return CDialog::event(e);
}

void OpenMainWindowTopic(QWidget* owner, int id, QPointer<CBalloonPopup>& balloon)
{
    // A temporary list object is enough, because the topics live in the shared vector. Template
    // 200 is the one CHowDoICaption fills its menu with.
    CHowDoIList list;
    list.Load();
    if (const HowDoITopic* t = list.Find(200, id))
        OpenTopic(owner, *t, balloon);
}
