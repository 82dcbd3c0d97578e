/*
 * Applies renamed captions, the technician's fonts and colours, and user-defined fields to
 * dialogs, and hosts menu and tool bars inside them. Captions and fonts both go through
 * ParseTemplate, which rebuilds the shared control list. A user-defined-field page is created by
 * CreateUDFControls, then arranged by LayoutUDFPage, which enables the fields with a label;
 * ShowUDFValues and ReadUDFValues depend on that enabled state, so layout comes first. Labels sit
 * in the global settings block, found by control offset and kind bit. AddMenuBar must run before
 * AddToolBar, because it creates the frame whose height FitBars measures.
 */
#include "CFieldHelper.h"

#include "CDatePicker.h"
#include "CDialog.h"
#include "CUdfValues.h"
#include "Cp1252.h"
#include "FieldCaptions.h"
#include "FixedText.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "WindowText.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolBar>
#include <cstring>

namespace {

constexpr int kWarnEditA = 8093;
constexpr int kWarnEditB = 8096;
constexpr int kMaxClassText = 50;
constexpr int kUdfEditLimit = 21;
constexpr int kUdfShowLimit = 20;
constexpr size_t kUdfReadLimit = 199;
constexpr size_t kLabelSize = 21;

// The order of the tests matters: a check box is also a QAbstractButton, so it has to be caught
// first, or ApplyFonts would leave it without the field-name font. A null widget fails every cast
// and gives Other.
DlgControlInfo::Kind KindOf(const QWidget* w)
{
    if (qobject_cast<const CDatePicker*>(w))
        return DlgControlInfo::DatePicker;
    if (qobject_cast<const QCheckBox*>(w))
        return DlgControlInfo::CheckBox;
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QGroupBox*>(w))
        return DlgControlInfo::Button;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w))
        return DlgControlInfo::Edit;
    if (qobject_cast<const QLabel*>(w))
        return DlgControlInfo::Static;
    if (qobject_cast<const QComboBox*>(w))
        return DlgControlInfo::ComboBox;
    if (qobject_cast<const QAbstractItemView*>(w))
        return DlgControlInfo::ListBox;
    return DlgControlInfo::Other;
}

// A stored colour: 0x00BBGGRR.
QColor FromColorRef(uint32_t ref)
{
    // The lowest byte is red, so 0x00FF8000 gives red 0, green 128 and blue 255.
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

QColor DataColour()
{
    return g_pTechProfile ? FromColorRef(g_pTechProfile->crData) : QColor(Qt::black);
}

QColor FieldNameColour()
{
    return g_pTechProfile ? FromColorRef(g_pTechProfile->crFieldName) : QColor(Qt::black);
}

// The Disabled colour group is left alone, so a disabled control keeps its usual greyed text.
void SetTextColour(QWidget* w, const QColor& colour,
                   std::initializer_list<QPalette::ColorRole> roles)
{
    QPalette palette = w->palette();
    for (QPalette::ColorRole role : roles) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
    }
    w->setPalette(palette);
}

// Offsets follow the order in which CreateUDFControls numbers the fields: 0 to 6 text, 7 to 9
// date, 10 and 11 list, 12 and 13 check. Offset 8 is therefore aszDate[1]. Callers must check the
// range first, since a negative offset would index before the array and one above 13 would land in
// szCheck2.
char* LabelSlot(UDFLabelBlock& block, int offset)
{
    if (offset < 7)
        return block.aszText[offset];
    if (offset < 10)
        return block.aszDate[offset - 7];
    switch (offset) {
    case 10:
        return block.szList1;
    case 11:
        return block.szList2;
    case 12:
        return block.szCheck1;
    default:
        return block.szCheck2;
    }
}

// The caller checks for a valid status first; the parts of any other date are not meant to be
// read.
QDateTime ToQDateTime(const COleDateTime& d)
{
    return QDateTime(QDate(d.GetYear(), d.GetMonth(), d.GetDay()),
                     QTime(d.GetHour(), d.GetMinute(), d.GetSecond()));
}

} // namespace

CFieldHelper::CFieldHelper(const UdfPageIds& ids) : m_ids(ids) { }

CFieldHelper::~CFieldHelper() = default;

int CFieldHelper::ParseTemplate(const CDialog* dialog)
{
    m_controls.clear();
    if (!dialog)
        return 0;
    for (int id : dialog->ItemIds()) {
        if (static_cast<int>(m_controls.size()) == kMaxDialogControls)
            break;
        DlgControlInfo info;
        info.id = id;
        info.control = dialog->GetDlgItem(id);
        info.kind = KindOf(info.control);
        const QString className = QString::fromLatin1(info.control->metaObject()->className());
        if (className.size() <= kMaxClassText)
            info.className = className;
        // A text of more than 50 characters is dropped, not cut. The caption then stays empty,
        // fieldCaption becomes false and ApplyCaptions leaves the control as it is.
        const QString text = qv::ui::GetWindowText(info.control);
        if (text.size() <= kMaxClassText)
            info.caption = text;
        info.fieldCaption
            = id >= kFirstCaptionId && id <= kLastCaptionId && !info.caption.isEmpty();
        m_controls.push_back(std::move(info));
    }
    return 1;
}

int CFieldHelper::ApplyCaptions(CDialog* dialog)
{
    if (!ParseTemplate(dialog))
        return 0;
    for (const DlgControlInfo& info : m_controls) {
        if (info.id == 0)
            break; // the walk ends at a control without an id
        // 2000 itself is no caption of its own.
        if (info.id <= kFirstCaptionId || !info.fieldCaption)
            continue;
        // The id's distance from kFirstCaptionId is the index, so kFirstCaptionId + 5 takes entry
        // 5; fieldCaption has already ruled out ids above the last caption. An empty entry means
        // no renaming, and the control keeps the text it was built with.
        const std::string caption(
            FixedText(g_SystemSettings.aszCaptions[info.id - kFirstCaptionId]));
        if (!caption.empty())
            qv::ui::SetWindowText(info.control, qv::os::FromCp1252(caption));
    }
    return 1;
}

// Each font is derived from the dialog's font once and then reused, so a changed profile has no
// effect while the created flags stay set. Without a profile both fonts are normal and upright.
void CFieldHelper::MakeFonts(const CDialog& dialog)
{
    const TechProfile* p = g_pTechProfile;
    if (!m_fieldNameFontCreated) {
        m_fieldNameFont = dialog.font();
        m_fieldNameFont.setWeight(p && p->bFieldNameBold == 1 ? QFont::Bold : QFont::Normal);
        m_fieldNameFont.setItalic(p && p->bFieldNameItalic != 0);
        m_fieldNameFontCreated = true;
    }
    if (!m_dataFontCreated) {
        m_dataFont = dialog.font();
        m_dataFont.setWeight(p && p->bDataBold == 1 ? QFont::Bold : QFont::Normal);
        m_dataFont.setItalic(p && p->bDataItalic != 0);
        m_dataFontCreated = true;
    }
}

int CFieldHelper::ApplyFonts(CDialog* dialog)
{
    if (!ParseTemplate(dialog))
        return 0;
    MakeFonts(*dialog);
    for (const DlgControlInfo& info : m_controls) {
        if (info.id == 0)
            break;
        if (IsUnstyled(info.id))
            continue;
        switch (info.kind) {
        case DlgControlInfo::DatePicker:
        case DlgControlInfo::Edit:
        case DlgControlInfo::ComboBox:
        case DlgControlInfo::ListBox:
            info.control->setFont(m_dataFont);
            break;
        case DlgControlInfo::Static:
        case DlgControlInfo::CheckBox:
            info.control->setFont(m_fieldNameFont);
            break;
        default:
            break;
        }
        // Runs for buttons too: they keep their font, but radio buttons and group boxes still take
        // the field-name colour.
        OnCtlColor(dialog, info.id);
    }
    return 1;
}

// Writes the colour into the control's palette and returns it; an invalid QColor means that
// nothing was changed. Besides the call from ApplyFonts, it is called again by the text signal of
// the two warning edits.
QColor CFieldHelper::OnCtlColor(CDialog* dialog, int controlId)
{
    QWidget* w = dialog ? dialog->GetDlgItem(controlId) : nullptr;
    if (!w || IsUnstyled(controlId))
        return {};
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QColor colour = DataColour();
        if ((controlId == kWarnEditA || controlId == kWarnEditB)) {
            if (edit->text().startsWith(QLatin1Char('!')))
                colour = QColor(255, 0, 0);
            // The warning colour follows the text as it changes.
            if (!edit->property("qvWarnColour").toBool()) {
                // The mark is set before connecting and allows one connection per edit. Without it
                // every text change would connect once more, and the handlers would double with
                // each keystroke. The handler keeps pointers to this helper and the dialog, so
                // both must live as long as the edit can change.
                edit->setProperty("qvWarnColour", true);
                QObject::connect(edit, &QLineEdit::textChanged, edit,
                                 [this, dialog, controlId] { OnCtlColor(dialog, controlId); });
            }
        }
        SetTextColour(w, colour, {QPalette::Text});
        return colour;
    }
    switch (KindOf(w)) {
    case DlgControlInfo::Edit:
    case DlgControlInfo::ListBox:
        SetTextColour(w, DataColour(), {QPalette::Text});
        return DataColour();
    case DlgControlInfo::ComboBox:
        // An editable combo draws its text with the Text role, while many styles use ButtonText
        // for a fixed one, so both are set.
        SetTextColour(w, DataColour(), {QPalette::Text, QPalette::ButtonText});
        return DataColour();
    case DlgControlInfo::Static:
    case DlgControlInfo::CheckBox:
        SetTextColour(w, FieldNameColour(), {QPalette::WindowText});
        return FieldNameColour();
    case DlgControlInfo::Button:
        // Check boxes, radio buttons and groups draw their text as statics do; push buttons
        // keep theirs.
        if (qobject_cast<QPushButton*>(w))
            return {};
        SetTextColour(w, FieldNameColour(), {QPalette::WindowText});
        return FieldNameColour();
    default:
        return {};
    }
}

UDFLabelBlock* CFieldHelper::GetUDFLabelBlock(int kindBit) const
{
    SystemSettings& s = g_SystemSettings;
    // With technicianOnly the other kinds have no labels at all: a null block makes GetUDFLabel
    // return an empty text and SetUDFLabel write nothing.
    if (m_ids.technicianOnly)
        return kindBit == kUdfKindTechnician ? &s.udfTechnician : nullptr;
    switch (kindBit) {
    case kUdfKindTicket:
        return &s.udfTicket;
    case kUdfKindUser:
        return &s.udfUser;
    case kUdfKindLocation:
        return &s.udfLocation;
    case kUdfKindEquipment:
        return &s.udfEquipment;
    case kUdfKindVendor:
        return &s.udfVendor;
    case kUdfKindTechnician:
        return &s.udfTechnician;
    default:
        return nullptr;
    }
}

// Accepts the id of a field or of its label: base + 2 and base + kUdfFieldCount + 2 both give slot
// 2. Only twelve label ids follow the fields, because the two check boxes carry their own text. An
// unknown id or kind gives an empty text, which the page code treats as a field not in use.
std::string CFieldHelper::GetUDFLabel(int controlId, int kindBit) const
{
    int offset = controlId - m_ids.base;
    if (offset < 0 || offset >= kUdfFieldCount + 12)
        return {};
    if (offset >= kUdfFieldCount)
        offset -= kUdfFieldCount; // a label names its control's slot
    UDFLabelBlock* block = GetUDFLabelBlock(kindBit);
    if (!block)
        return {};
    const char* slot = LabelSlot(*block, offset);
    // The length is bounded by the slot, so a slot filled to its last byte without a closing zero
    // is not read past its end.
    return std::string(slot, strnlen(slot, kLabelSize));
}

// Gives 0 only for a text above 20 bytes; an id out of range or an unknown kind writes nothing and
// still gives 1. An empty text is valid and takes the field out of use, as LayoutUDFPage hides
// fields without a label.
int CFieldHelper::SetUDFLabel(int controlId, int kindBit, const std::string& text) const
{
    if (text.size() > kLabelSize - 1)
        return 0;
    int offset = controlId - m_ids.base;
    if (offset < 0 || offset >= kUdfFieldCount + 12)
        return 1;
    if (offset >= kUdfFieldCount)
        offset -= kUdfFieldCount;
    UDFLabelBlock* block = GetUDFLabelBlock(kindBit);
    if (!block)
        return 1;
    char* slot = LabelSlot(*block, offset);
    // Clearing the whole slot first removes the tail of a longer old label and supplies the
    // closing zero, which the copy of at most 20 bytes never overwrites.
    std::memset(slot, 0, kLabelSize);
    std::memcpy(slot, text.data(), text.size());
    return 1;
}

int CFieldHelper::HasAnyUDFLabel(int kindBit) const
{
    for (int i = 0; i < kUdfFieldCount; ++i)
        if (!GetUDFLabel(m_ids.base + i, kindBit).empty())
            return 1;
    return 0;
}

// A single label is enough to show the page, whatever the technician chose. Without labels the
// page only carries the hint, so a set bit in bUdfPageMask hides it; with no profile it is shown.
// A technician-only helper never shows a page without labels.
int CFieldHelper::ShouldShowUDFPage(int kindBit) const
{
    if (HasAnyUDFLabel(kindBit))
        return 1;
    if (m_ids.technicianOnly)
        return 0;
    return g_pTechProfile && (g_pTechProfile->bUdfPageMask & kindBit) ? 0 : 1;
}

int CFieldHelper::SetUDFPageHidden(int kindBit, int hide)
{
    if (!g_pTechProfile)
        return 1;
    // A set bit means hidden. The casts bring the result back to one byte, because the bit
    // operations are done in int. Only the profile in memory changes here.
    uint8_t& mask = g_pTechProfile->bUdfPageMask;
    if (hide)
        mask = static_cast<uint8_t>(mask | kindBit);
    else
        mask = static_cast<uint8_t>(mask & ~kindBit);
    return 1;
}

// The numbering is a contract with LabelSlot, LayoutUDFPage, ShowUDFValues and ReadUDFValues, so a
// reordered loop would attach labels and values to the wrong fields. The ids must be those the
// helper was built with. The fields' positions and sizes are placeholders until the layout runs;
// hint, button and check box stay hidden until it finds no label.
void CFieldHelper::CreateUDFControls(CDialog& page, const UdfPageIds& ids)
{
    for (int i = 0; i < 7; ++i)
        page.AddControl<QLineEdit>(ids.base + i, 0, 0, 10, 10);
    for (int i = 7; i < 10; ++i)
        page.AddControl<CDatePicker>(ids.base + i, 0, 0, 10, 10);
    for (int i = 10; i < 12; ++i)
        page.AddControl<QComboBox>(ids.base + i, 0, 0, 10, 10)->setEditable(true);
    for (int i = 12; i < 14; ++i)
        page.AddControl<QCheckBox>(ids.base + i, 0, 0, 10, 10);
    for (int i = 0; i < 12; ++i)
        page.AddControl<QLabel>(ids.base + kUdfFieldCount + i, 0, 0, 10, 10);
    auto* hint = page.AddControl<QLabel>(ids.hint, 10, 10, 260, 40);
    hint->setWordWrap(true);
    hint->hide();
    auto* settings = page.AddButton(ids.settings, QStringLiteral("Settings"), 10, 56, 60, 14);
    settings->hide();
    auto* dontShow = page.AddControl<QCheckBox>(ids.dontShow, 80, 58, 120, 10);
    dontShow->setText(QStringLiteral("Don't show me again"));
    dontShow->hide();
}

int CFieldHelper::LayoutUDFPage(CDialog& page, int kindBit)
{
    // The measures derive from a fifteenth of the page width. At 600 pixels u is 40, labels are
    // 100 wide and controls 145; the second column has its labels at 250 and its controls at 352,
    // and the third starts at 499 with a width of 80, ending at 579.
    const int u = page.width() / 15;
    const int lw = 2 * u + (2 * u) / 4;
    const int cw = 3 * u + lw / 4;
    const int bottom = page.height() - 40;
    const int col2Label = cw + lw + 3 + 2;
    const int col2Control = lw + cw + lw + 3 + 4;
    // The third column has room only for narrow controls: label and control share its x and
    // its width (the label is the control's tip), and it is the last; a page that fills it goes
    // on downward.
    const int col3 = cw + col2Control + 2;
    const int labelX[3] = {1, col2Label, col3};
    const int controlX[3] = {lw + 3, col2Control, col3};
    const int labelW[3] = {lw, lw, 2 * u};
    const int controlW[3] = {cw, cw, 2 * u};
    int column = 0;
    int y = 5;
    for (int i = 0; i < kUdfFieldCount; ++i) {
        const int id = m_ids.base + i;
        QWidget* control = page.GetDlgItem(id);
        QWidget* label = i < 12 ? page.GetDlgItem(id + kUdfFieldCount) : nullptr;
        const std::string text = GetUDFLabel(id, kindBit);
        // Disabling is more than looks: ShowUDFValues skips disabled fields, and ReadUDFValues
        // leaves the stored text, date and list values of such fields untouched. Fields without a
        // label also take no row, so the others close up.
        if (text.empty()) {
            if (control) {
                control->hide();
                control->setEnabled(false);
            }
            if (label)
                label->hide();
            continue;
        }
        const QString caption = qv::os::FromCp1252(text);
        if (i >= 12) {
            if (control)
                qv::ui::SetWindowText(control, caption);
        } else if (label) {
            qv::ui::SetWindowText(label, caption);
            // A label 14 high is set 3 pixels lower than its control of 20, which centres it on
            // the row.
            label->setGeometry(labelX[column], y + 3, labelW[column], 14);
            // In the third column the control would cover its label: the label becomes the
            // control's tip.
            label->setVisible(column < 2);
            if (control)
                control->setToolTip(column < 2 ? QString() : caption);
        }
        if (control) {
            control->setGeometry(controlX[column], y, controlW[column], 20);
            control->setEnabled(true);
            control->show();
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->setMaxLength(kUdfEditLimit);
            else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
                combo->lineEdit()->setMaxLength(kUdfEditLimit);
        }
        // The test comes after the row is placed, so the row that crosses the limit still belongs
        // to this column. On a page 200 high the limit is 160: rows start at 5, 26 and so on up to
        // 173, and the tenth field opens the next column.
        if (y > bottom && column < 2) {
            ++column;
            y = 5;
        } else {
            y += 21;
        }
    }
    if (HasAnyUDFLabel(kindBit))
        return 1;
    // Without any label all fields are hidden by now, so the hint and its two controls have the
    // page to themselves.
    if (QWidget* hint = page.GetDlgItem(m_ids.hint)) {
        qv::ui::SetWindowText(hint, QString::fromLatin1(kUdfHintText));
        hint->show();
    }
    for (int id : {m_ids.settings, m_ids.dontShow})
        if (QWidget* w = page.GetDlgItem(id))
            w->show();
    return 1;
}

int CFieldHelper::ShowUDFValues(CDialog& page, const CUdfValues& values)
{
    // isEnabledTo looks at the field's state below the page only. A page or dialog that is
    // disabled as a whole still has its values shown, whereas isEnabled would report every field
    // as unused.
    auto enabled = [&](int offset) -> QWidget* {
        QWidget* w = page.GetDlgItem(m_ids.base + offset);
        return w && w->isEnabledTo(&page) ? w : nullptr;
    };
    for (int i = 0; i < 7; ++i)
        if (auto* edit = qobject_cast<QLineEdit*>(enabled(i))) {
            // The limit is set before the text, so QLineEdit also applies it to the stored value.
            edit->setMaxLength(kUdfShowLimit);
            edit->setText(qv::os::FromCp1252(values.UDFS[i]));
        }
    for (int i = 0; i < 3; ++i)
        if (auto* picker = qobject_cast<CDatePicker*>(enabled(7 + i))) {
            picker->SetDayFirst(g_SystemSettings.bInternationalDates ? 1 : 0);
            if (values.UDFD[i].GetStatus() == COleDateTime::valid)
                picker->SetTime(ToQDateTime(values.UDFD[i]));
            else
                picker->SetBlank();
        }
    for (int i = 0; i < 2; ++i)
        if (QWidget* combo = enabled(10 + i))
            qv::ui::SetWindowText(combo, qv::os::FromCp1252(values.UDFL[i]));
    for (int i = 0; i < 2; ++i)
        if (auto* check = qobject_cast<QCheckBox*>(enabled(12 + i)))
            check->setChecked(values.UDFC[i] == "Y" || values.UDFC[i] == "y");
    return 1;
}

int CFieldHelper::ReadUDFValues(CDialog& page, CUdfValues& values)
{
    auto enabled = [&](int offset) -> QWidget* {
        QWidget* w = page.GetDlgItem(m_ids.base + offset);
        return w && w->isEnabledTo(&page) ? w : nullptr;
    };
    // The limit counts bytes, so the text is cut after its conversion to Windows-1252, where each
    // character takes one byte.
    auto text = [](QWidget* w) {
        std::string bytes = qv::os::ToCp1252(qv::ui::GetWindowText(w));
        if (bytes.size() > kUdfReadLimit)
            bytes.resize(kUdfReadLimit);
        return bytes;
    };
    for (int i = 0; i < 7; ++i)
        if (QWidget* edit = enabled(i))
            values.UDFS[i] = text(edit);
    // A picker without a label shows nothing of the stored date, so only shown dates are read.
    for (int i = 0; i < 3; ++i)
        if (auto* picker = qobject_cast<CDatePicker*>(enabled(7 + i))) {
            QDateTime when;
            if (picker->GetTime(when))
                values.UDFD[i]
                    = COleDateTime(when.date().year(), when.date().month(), when.date().day(),
                                   when.time().hour(), when.time().minute(), when.time().second());
            else
                values.UDFD[i] = COleDateTime();
        }
    for (int i = 0; i < 2; ++i)
        if (QWidget* combo = enabled(10 + i))
            values.UDFL[i] = text(combo);
    for (int i = 0; i < 2; ++i) {
        auto* check = qobject_cast<QCheckBox*>(page.GetDlgItem(m_ids.base + 12 + i));
        values.UDFC[i].assign(1, check && check->isChecked() ? 'Y' : 'N');
    }
    return 1;
}

// Maps the numbers 1 to 30 onto runs of caption ids: 8 gives 2407 + 2 = 2409, 23 gives 2414 + 2 =
// 2416 and 29 gives 2439. Any other number leaves the id at 0 and gives an empty text without a
// lookup.
std::string CFieldHelper::GetPageCaption(int n)
{
    int id = 0;
    if (n >= 1 && n <= 5)
        id = 2428 + n - 1;
    else if (n >= 6 && n <= 11)
        id = 2407 + n - 6;
    else if (n >= 12 && n <= 17)
        id = 2400 + n - 12;
    else if (n == 18)
        id = 2422;
    else if (n == 19)
        id = 2424;
    else if (n == 20)
        id = 2425;
    else if (n >= 21 && n <= 26)
        id = 2414 + n - 21;
    else if (n == 27)
        id = 2436;
    else if (n >= 28 && n <= 30)
        id = 2438 + n - 28;
    return id ? GetFieldCaption(id, 0) : std::string();
}

// The first call creates the frame that holds the bars, and later calls reuse it. The dialog is
// the frame's parent and deletes it.
CommandBars* CFieldHelper::AddMenuBar(CDialog& dialog, const std::vector<MenuEntry>& menus)
{
    if (!m_barHost) {
        // The bars live in a frame of their own across the top of the dialog.
        m_barHost = new QMainWindow(&dialog);
        // A main window always starts as a window of its own; this one lives inside the dialog.
        m_barHost->setWindowFlags(Qt::Widget);
        m_barHost->setObjectName(QStringLiteral("commandBars"));
        m_barHost->setCentralWidget(new QWidget(m_barHost));
        // A central widget without height leaves the frame only as tall as its bars.
        m_barHost->centralWidget()->setFixedHeight(0);
    }
    auto* bars = new CommandBars(m_barHost, 0);
    bars->SetMenu(menus);
    FitBars(dialog);
    return bars;
}

QToolBar* CFieldHelper::AddToolBar(CommandBars& bars, const QString& title,
                                   const std::vector<ToolEntry>& buttons, CDialog& dialog)
{
    QToolBar* bar = bars.AddToolBar(title, buttons);
    // FitBars adds up the heights of all tool bars as rows below the menu, which a bar dragged to
    // a side or floating would upset.
    bar->setMovable(false);
    FitBars(dialog);
    return bar;
}

void CFieldHelper::RouteCommands(CommandBars& bars, CDialog& dialog,
                                 const std::vector<MenuEntry>& menus,
                                 const std::vector<ToolEntry>& buttons)
{
    // A lambda cannot name itself, so it receives itself as an argument to descend into submenus.
    // Entries with id 0 carry no command and get no handler, but their items are still visited.
    const auto route = [&](const auto& self, const std::vector<MenuEntry>& entries) -> void {
        for (const MenuEntry& entry : entries) {
            self(self, entry.items);
            if (entry.id != 0)
                bars.OnCommand(entry.id, [&dialog, id = entry.id] { dialog.OnCommand(id); });
        }
    };
    route(route, menus);
    for (const ToolEntry& button : buttons) {
        // The button is wrapped in a temporary menu entry to share the same path. That works
        // because the handler copies the id; the dialog is held by reference and must outlive the
        // bars' commands.
        route(route, {MenuEntry(button.id, button.text)});
        route(route, button.split);
    }
}

// With WidgetShortcut a key fires only while the action's parent widget has the focus, so the
// menus go on showing the keys and the dialog receives them. Only actions that already exist are
// found, so this belongs after the bars are filled.
void CFieldHelper::LeaveKeysUnbound(CommandBars& bars)
{
    for (QAction* action : bars.findChildren<QAction*>())
        if (!action->shortcut().isEmpty())
            action->setShortcutContext(Qt::WidgetShortcut);
}

// Works with the difference from the last height, so it can run after each added bar: when the
// height grows from 22 to 52, the controls move down by 30 and the dialog grows by 30. Controls
// added later are not moved for the height already taken.
void CFieldHelper::FitBars(CDialog& dialog)
{
    int height = m_barHost->menuBar()->sizeHint().height();
    for (QToolBar* bar : m_barHost->findChildren<QToolBar*>())
        height += bar->sizeHint().height();
    const int dy = height - m_barHeight;
    if (dy != 0) {
        // Only direct children move, because deeper ones follow their parents. Children that are
        // windows of their own have screen positions and are left out.
        for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != m_barHost && !child->isWindow())
                child->move(child->x(), child->y() + dy);
        dialog.resize(dialog.width(), dialog.height() + dy);
    }
    m_barHeight = height;
    m_barHost->setGeometry(0, 0, dialog.width(), height);
    m_barHost->show();
}
