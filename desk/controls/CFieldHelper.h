// The helper every record dialog and page carries: custom captions on the controls whose ids
// are caption ids, the technician's field-name and data fonts and colours, the page of a record
// kind's user-defined fields (layout, values, whether it is shown), record-sheet tab captions
// and command bars at the top of a dialog.
//
// The control table is the dialog's registered controls in the order they were created, at
// most 255 of them.
#pragma once

#include "CommandBars.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

class CDialog;
class CUdfValues;
class QMainWindow;
class QToolBar;
class QWidget;
struct UDFLabelBlock;

// The ids of a user-defined-field page: texts base..base+6, dates base+7..+9, lists base+10
// and +11, checks base+12 and +13, the labels of the first twelve at control id + 14, and the
// hint, "Settings" and "Don't show me again" of a page without labels.
struct UdfPageIds
{
    int base;
    int hint;
    int settings;
    int dontShow;
    bool technicianOnly; // the supervisor's copy knows only the technician kind
};
inline constexpr UdfPageIds kDeskUdfPage {3700, 3174, 3177, 3800, false};
inline constexpr UdfPageIds kSupervisorUdfPage {4700, 4727, 4728, 4726, true};

// Record kinds as bits.
inline constexpr int kUdfKindTicket = 1;
inline constexpr int kUdfKindUser = 2;
inline constexpr int kUdfKindLocation = 4;
inline constexpr int kUdfKindEquipment = 8;
inline constexpr int kUdfKindVendor = 16;
inline constexpr int kUdfKindTechnician = 32;

inline constexpr int kUdfFieldCount = 14;

// One control of the table.
struct DlgControlInfo
{
    enum Kind { Other, Button, CheckBox, Edit, Static, ListBox, ComboBox, DatePicker };
    int id = 0;
    Kind kind = Other;
    QString className; // empty when 51 characters or more
    QString caption; // the control's text when read; empty when 51 characters or more
    bool fieldCaption = false; // 2000 <= id <= 2999 with a caption
    QWidget* control = nullptr;
};

inline constexpr int kMaxDialogControls = 255;
inline constexpr char kUdfHintText[]
    = "User defined fields (UDFs) are displayed here. Currently no UDFs are set. If you would "
      "like to set them, please click on the 'Settings' button.  If you don't want to see this "
      "again, check the 'Don't show me again' check box.";

class CFieldHelper
{
public:
    explicit CFieldHelper(const UdfPageIds& ids = kDeskUdfPage);
    virtual ~CFieldHelper();
    CFieldHelper(const CFieldHelper&) = delete;
    CFieldHelper& operator=(const CFieldHelper&) = delete;

    // Fills the control table from the dialog; 0 without a dialog.
    int ParseTemplate(const CDialog* dialog);
    const std::vector<DlgControlInfo>& Controls() const { return m_controls; }

    // Custom captions on the controls with ids above 2000 that have one; 1, or 0 without a
    // dialog.
    int ApplyCaptions(CDialog* dialog);
    // The field-name font on labels and check boxes, the data font on edits, combo boxes, lists
    // and date pickers, from the dialog's font and the profile's bold and italic switches; the
    // colours of OnCtlColor on every control. 1, or 0 without a dialog.
    int ApplyFonts(CDialog* dialog);
    // The text colour of a control, set in its palette: the data colour on edits, combo boxes
    // and lists (red on 8093 and 8096 while their text starts with "!"), the field-name colour
    // on labels, check boxes, radio buttons and groups. An invalid colour for a control left
    // alone.
    QColor OnCtlColor(CDialog* dialog, int controlId);
    const QFont& FieldNameFont() const { return m_fieldNameFont; }
    const QFont& DataFont() const { return m_dataFont; }

    // The user-defined-field page.
    int LayoutUDFPage(CDialog& page, int kindBit);
    int ShowUDFValues(CDialog& page, const CUdfValues& values);
    int ReadUDFValues(CDialog& page, CUdfValues& values);
    std::string GetUDFLabel(int controlId, int kindBit) const;
    int SetUDFLabel(int controlId, int kindBit, const std::string& text) const;
    int HasAnyUDFLabel(int kindBit) const;
    int ShouldShowUDFPage(int kindBit) const;
    static int SetUDFPageHidden(int kindBit, int hide);
    // The label block of a record kind in the settings block; null for a kind this copy does
    // not know.
    UDFLabelBlock* GetUDFLabelBlock(int kindBit) const;
    // Creates the controls of a user-defined-field page (hint, "Settings" and "Don't show me
    // again" hidden) under their ids; the layout places them.
    static void CreateUDFControls(CDialog& page, const UdfPageIds& ids = kDeskUdfPage);

    // The tab caption of record-sheet page 1-30; empty for any other number.
    static std::string GetPageCaption(int pageNumber);

    // A menu bar across the top of the dialog, through command bars of its own: the dialog's
    // controls move down and the dialog grows by the bar's height. The bars' commands are the
    // returned object's (owned by the dialog).
    CommandBars* AddMenuBar(CDialog& dialog, const std::vector<MenuEntry>& menus);
    // A tool bar under the menu bar, made the same way; AddMenuBar comes first.
    QToolBar* AddToolBar(CommandBars& bars, const QString& title,
                         const std::vector<ToolEntry>& buttons, CDialog& dialog);
    // Every command of the menu and tool-bar tables runs the dialog's OnCommand.
    static void RouteCommands(CommandBars& bars, CDialog& dialog,
                              const std::vector<MenuEntry>& menus,
                              const std::vector<ToolEntry>& buttons);
    // The keys stay written in the menus, but no key runs a command: a dialog without an
    // accelerator table. Only a focused bar itself could take them.
    static void LeaveKeysUnbound(CommandBars& bars);

private:
    void MakeFonts(const CDialog& dialog);
    // Moves the dialog's controls down and grows the dialog by the bars' new height.
    void FitBars(CDialog& dialog);
    bool IsUnstyled(int id) const { return id == m_ids.hint || id == m_ids.dontShow; }

    UdfPageIds m_ids;
    std::vector<DlgControlInfo> m_controls;
    QFont m_fieldNameFont, m_dataFont;
    bool m_fieldNameFontCreated = false;
    bool m_dataFontCreated = false;
    QMainWindow* m_barHost = nullptr; // child of the dialog
    int m_barHeight = 0;
};
