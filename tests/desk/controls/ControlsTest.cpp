// The shared controls: field and link labels, the list-only combo, the date picker that can
// hold no date, the embedded sheet and the owner-drawn button, and a page showing them all.
#include "CDatePicker.h"
#include "CDialog.h"
#include "CEmbeddedSheet.h"
#include "CFieldLabel.h"
#include "CFlatListCombo.h"
#include "COwnerDrawButton.h"
#include "CProgressWnd.h"
#include "FakeClock.h"
#include "MessageBox.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "TechProfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Installs a rename dialog that records its requests and answers from a script.
struct RenameScript
{
    std::vector<CFieldLabel::RenameRequest> requests;
    // An empty answer stands for Cancel.
    std::optional<QString> answer;
    // Installing the script returns the dialog it replaces, which is kept for the destructor. The
    // lambda holds "this", so the object must stay where it was built, and the two members it uses
    // are declared first so that they exist before it can be called.
    CFieldLabel::RenameDialog previous
        = CFieldLabel::SetRenameDialog([this](QWidget*, const CFieldLabel::RenameRequest& r) {
              requests.push_back(r);
              return answer;
          });
    // Without this, a right click in a later test would call into a destroyed object.
    ~RenameScript() { CFieldLabel::SetRenameDialog(previous); }
};

TEST(CFieldLabel, LabelsAreUnderlinedWithTheHandWhateverFontTheyGet)
{
    CFieldLabel label;
    EXPECT_EQ(label.FieldId(), -1);
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    QFont bigger = label.font();
    // The underline is taken off on purpose: the label has to add it again to any font it is
    // given, while other changes such as the size may come from the caller.
    bigger.setUnderline(false);
    bigger.setPointSize(bigger.pointSize() + 4);
    label.setFont(bigger);
    EXPECT_TRUE(label.font().underline());
    CLinkStatic plain;
    EXPECT_TRUE(plain.font().underline());
}

TEST(CFieldLabel, ARightClickRenamesTheCaptionOrTheUserDefinedLabel)
{
    RenameScript rename;
    QWidget page;
    auto* label = new CFieldLabel(&page);
    label->setText("User Name");
    label->SetFieldId(2001);
    label->setGeometry(10, 10, 150, 20);
    page.show();

    // No rename target is set yet, so the request carries the field number 2001 and is not in
    // user-defined mode. The answer becomes the new text, and the underline must survive that.
    rename.answer = "Caller";
    QTest::mouseClick(label, Qt::RightButton);
    ASSERT_EQ(rename.requests.size(), 1u);
    EXPECT_EQ(rename.requests[0].fieldId, 2001);
    EXPECT_FALSE(rename.requests[0].udfMode);
    EXPECT_EQ(label->text(), "Caller");
    EXPECT_TRUE(label->font().underline());

    rename.answer.reset(); // Cancel
    // Switches the request to user-defined mode; the 0 and 3714 given here must arrive as
    // recordKind and labelId. With no answer the text stays "Caller".
    label->SetRenameTarget(1, 0, 3714);
    QTest::mouseClick(label, Qt::RightButton);
    ASSERT_EQ(rename.requests.size(), 2u);
    EXPECT_TRUE(rename.requests[1].udfMode);
    EXPECT_EQ(rename.requests[1].recordKind, 0);
    EXPECT_EQ(rename.requests[1].labelId, 3714);
    EXPECT_EQ(label->text(), "Caller");

    // A link label renames nothing.
    label->SetLink(1, "mailto:support@example.com");
    // Nothing here has taken the rename target away, so it is the link that keeps the count at 2.
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(rename.requests.size(), 2u);
}

TEST(CFieldLabel, AClickOnTheTextOfALinkOpensItsTarget)
{
    qvtest::ShellRecorder shell;
    qvtest::ScriptedUi ui;
    QWidget page;
    auto* label = new CFieldLabel(&page);
    label->setText("Support");
    // Centred in a label 300 wide, the text covers x 150 but not x 5, so the two clicks below tell
    // a hit on the text from a hit on the empty part of the label.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(0, 0, 300, 20);
    page.show();

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_TRUE(shell.opened.empty()) << "not a link yet";
    label->SetLink(1, "mailto:support@example.com");
    EXPECT_EQ(label->palette().color(QPalette::WindowText), CFieldLabel::kLinkColor);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(shell.opened.empty()) << "beside the centred text";
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(150, 10));
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].toString(), "mailto:support@example.com");

    // A failed open passes without a message.
    shell.FailOpens(true);
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(150, 10));
    EXPECT_TRUE(ui.messages.empty());
    // A failed open returns 31 and a label that is no link returns 0, so a caller can tell the two
    // apart although neither shows a message.
    EXPECT_EQ(label->OpenLink(), 31);
    label->SetLink(0, {});
    EXPECT_EQ(label->OpenLink(), 0);
}

TEST(CFieldLabel, HoveringLightensALinkUntilThePointerLeavesTheText)
{
    QWidget page;
    auto* label = new CFieldLabel(&page);
    label->setText("www.example.com");
    label->setGeometry(0, 0, 300, 20);
    label->SetLink(1, "www.example.com");
    page.show();
    // The pointer is really moved, and the timer's handler is called by hand so that the test need
    // not wait for a tick.
    QCursor::setPos(label->mapToGlobal(QPoint(5, 10)));
    label->OnHoverTimer();
    EXPECT_TRUE(label->IsHovered());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), CFieldLabel::kHoverColor);
    // Still inside the label, which is 300 wide, so Qt sends no leave event here. Only the
    // handler's own look at the pointer can end the hover.
    QCursor::setPos(label->mapToGlobal(QPoint(290, 10))); // beside the text
    label->OnHoverTimer();
    EXPECT_FALSE(label->IsHovered());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), CFieldLabel::kLinkColor);
}

TEST(CFieldLabel, OnlyTheTextCountsAsUnderThePointer)
{
    QWidget page;
    auto* label = new CFieldLabel(&page);
    label->setText("Phone");
    label->setGeometry(0, 0, 200, 20);
    page.show();
    // Measured with the label's own font, as the width differs between platforms. A right-aligned
    // text covers 200 - text to 200, so x 198 hits and 200 - text - 2 just misses; a centred one
    // starts at (200 - text) / 2.
    const int text = QFontMetrics(label->font()).horizontalAdvance("Phone");
    const struct
    {
        Qt::Alignment alignment;
        int x;
        bool over;
    } cases[] = {
        {Qt::AlignLeft, 1, true},       {Qt::AlignLeft, text + 2, false},
        {Qt::AlignRight, 198, true},    {Qt::AlignRight, 200 - text - 2, false},
        {Qt::AlignHCenter, 100, true},  {Qt::AlignHCenter, (200 - text) / 2 - 2, false},
        {Qt::AlignHCenter, 198, false},
    };
    for (const auto& c : cases) {
        label->setAlignment(c.alignment | Qt::AlignVCenter);
        EXPECT_EQ(label->IsCursorOverText(label->mapToGlobal(QPoint(c.x, 10))), c.over)
            << "alignment " << int(c.alignment) << " x " << c.x;
    }
    // A picture label counts whole.
    QPixmap picture(8, 8);
    // The picture is 8 pixels wide in a label of 200, so x 190 lies far from it and still has to
    // count.
    picture.fill(Qt::blue);
    label->setPixmap(picture);
    EXPECT_FALSE(label->IsTextStatic());
    EXPECT_TRUE(label->IsCursorOverText(label->mapToGlobal(QPoint(190, 10))));
}

TEST(CFlatListCombo, ListOnlyRefusesTextsThatAreNeitherListedNorStored)
{
    qvtest::ScriptedUi ui;
    CFlatListCombo combo;
    combo.addItems({"Hardware", "Software"});
    // The stored value is deliberately absent from the list: a record may hold an entry that is no
    // longer offered, and leaving the field unchanged must not be refused.
    combo.SetListOnly(1, "Retired category");

    const struct
    {
        const char* typed;
        bool refused;
    } cases[] = {
        {"Retired category", false}, // the stored value, unchanged
        {"software", false}, // list items ignoring case
        {"retired category", true}, // the stored value only exactly
        {"Something else", true},
    };
    for (const auto& c : cases) {
        combo.setEditText(c.typed);
        if (c.refused)
            ui.ExpectMessage("You must select an item from the list", IDOK, MB_OK);
        // Called directly, since the combo is never shown and cannot lose the focus. A refusal
        // puts back the stored value, not the last accepted text: after "software" was accepted,
        // "retired category" still ends as "Retired category". An accepted text keeps its typed
        // letter case.
        combo.OnKillFocus();
        EXPECT_EQ(combo.currentText(), c.refused ? "Retired category" : c.typed) << c.typed;
    }
    combo.SetListOnly(0, "");
    combo.setEditText("Anything");
    combo.OnKillFocus();
    EXPECT_EQ(combo.currentText(), "Anything");
    EXPECT_TRUE(ui.Done());
}

TEST(CFlatListCombo, TheProfileFontIsMadeOnce)
{
    // The profile is global and reached through a pointer, so it must exist before its flags are
    // set.
    EnsureTechProfile();
    g_pTechProfile->bDataBold = 1;
    g_pTechProfile->bDataItalic = 1;
    CFlatListCombo combo;
    EXPECT_EQ(combo.ApplyProfileFont(), 1);
    EXPECT_TRUE(combo.font().bold());
    EXPECT_TRUE(combo.font().italic());
    g_pTechProfile->bDataBold = 0;
    combo.ApplyProfileFont();
    EXPECT_TRUE(combo.font().bold()) << "the font made first stays";
    g_pTechProfile->bDataItalic = 0;
    // A new combo reads the flags as they are now, both 0, which shows that the font made first
    // belongs to its combo and is not shared.
    CFlatListCombo plain;
    plain.ApplyProfileFont();
    EXPECT_FALSE(plain.font().bold());
    EXPECT_FALSE(plain.font().italic());
}

TEST(CDatePicker, DatesShowInTheConfiguredOrder)
{
    CDatePicker picker;
    // Day 3 and month 4 differ, so a swapped order shows at once as 4/3 instead of 3/4, and 14:05
    // shows whether the hours are put into the 12-hour form.
    picker.SetTime(QDateTime(QDate(2024, 4, 3), QTime(14, 5)));
    const struct
    {
        int dayFirst, showTime;
        const char* format;
        const char* shown;
    } cases[] = {
        {1, 0, "d/M/yyyy", "3/4/2024"},
        {1, 1, "d/M/yyyy hh:mm AP", "3/4/2024 02:05 PM"},
        {0, 0, "M/d/yyyy", "4/3/2024"},
        {0, 1, "M/d/yyyy hh:mm AP", "4/3/2024 02:05 PM"},
    };
    for (const auto& c : cases) {
        // The time setting comes first because it does not touch the display by itself;
        // SetDayFirst then applies the format with both settings.
        picker.SetShowTime(c.showTime);
        picker.SetDayFirst(c.dayFirst);
        EXPECT_EQ(picker.Edit()->displayFormat(), c.format);
        EXPECT_EQ(picker.Edit()->text(), c.shown);
    }
    // The time alone shows only when the format is applied again.
    picker.SetShowTime(0);
    picker.SetDayFirst(0);
    picker.SetShowTime(1);
    EXPECT_EQ(picker.Edit()->text(), "4/3/2024");
    picker.ShowValue();
    EXPECT_EQ(picker.Edit()->text(), "4/3/2024 02:05 PM");
    EXPECT_EQ(picker.Edit()->minimumDate(), QDate(1800, 1, 1));
    EXPECT_EQ(picker.Edit()->maximumDate(), QDate(9999, 12, 30));
}

TEST(CDatePicker, ClearingTheBoxShowsNoDateAndTickingItShowsNow)
{
    // Fixes what "now" means, so the value after ticking the box can be compared exactly.
    qvtest::FakeClock clock(2025, 1, 31, 9, 30);
    CDatePicker picker;
    picker.show();
    picker.SetDayFirst(1);
    // A date unlike the clock's: ticking the box must give 31 January 2025 and not bring this one
    // back.
    picker.SetTime(QDateTime(QDate(2020, 6, 1), QTime(8, 0)));
    picker.SetBlank();
    QDateTime value;
    EXPECT_FALSE(picker.GetTime(value));
    EXPECT_TRUE(picker.IsBlank());
    // Trimmed, so a display that holds its blank with spaces passes too.
    EXPECT_EQ(picker.Edit()->text().trimmed(), "");

    QTest::mouseClick(picker.CheckBox(), Qt::LeftButton);
    EXPECT_FALSE(picker.IsBlank());
    ASSERT_TRUE(picker.GetTime(value));
    EXPECT_EQ(value, QDateTime(QDate(2025, 1, 31), QTime(9, 30)));
    EXPECT_EQ(picker.Edit()->text(), "31/1/2025");

    QTest::mouseClick(picker.CheckBox(), Qt::LeftButton);
    EXPECT_TRUE(picker.IsBlank());
    EXPECT_FALSE(picker.GetTime(value));
}

// A sheet whose pages count how often they were shown.
struct CountingPage : QWidget
{
    int shown = 0;
    void showEvent(QShowEvent*) override { ++shown; }
};

TEST(CEmbeddedSheet, TabsShareTheSheetsWidth)
{
    // The expected widths use whole-number division: three pages in 400 give 133 - 6 = 127, five
    // give 80 - 5 = 75. A single page takes the width less one.
    const struct
    {
        int pages, width, minimum;
    } cases[]
        = {{2, 400, 400 / 2 - 8}, {3, 400, 400 / 3 - 6}, {5, 400, 400 / 5 - 5}, {1, 300, 299}};
    for (const auto& c : cases) {
        EXPECT_EQ(CEmbeddedSheet::EqualTabWidth(c.width, c.pages), c.minimum) << c.pages;
        CDialog dialog;
        auto* sheet = new CEmbeddedSheet;
        for (int i = 0; i < c.pages; ++i)
            sheet->addTab(new QWidget, QStringLiteral("P%1").arg(i));
        ASSERT_EQ(sheet->CreateInDialog(&dialog), 1);
        dialog.show();
        sheet->PlaceOverRect(0, 0, c.width, 200);
        EXPECT_EQ(sheet->MinimumTabWidth(), c.minimum);
        // The minimum is a lower bound, so a tab may be wider. The sum is checked as well, because
        // a tab bar narrower than its tabs would hide some of them: three tabs need at least 381.
        for (int i = 0; i < c.pages; ++i)
            EXPECT_GE(sheet->tabBar()->tabRect(i).width(), c.minimum) << c.pages << " tab " << i;
        EXPECT_GE(sheet->tabBar()->width(), c.pages * c.minimum) << "every tab in view";
    }
}

TEST(CEmbeddedSheet, PlacementFollowsThePlaceholderAndKeepsTheActivePage)
{
    CDialog dialog(nullptr, 300, 200);
    // The sheet is later compared with this control's actual geometry and not with the numbers
    // given here, so the test holds even if the dialog scales them.
    QWidget* frame = dialog.AddControl<QWidget>(CEmbeddedSheet::kPlaceholderId, 10, 60, 280, 130);
    auto* sheet = new CEmbeddedSheet;
    CountingPage* pages[3];
    for (int i = 0; i < 3; ++i)
        sheet->addTab(pages[i] = new CountingPage, QStringLiteral("Page %1").arg(i));
    // Chosen before the sheet is created. Pages 0 and 2 must nevertheless have been shown once by
    // the end, so whatever shows them has to return to page 1.
    sheet->setCurrentIndex(1);
    ASSERT_EQ(sheet->CreateInDialog(&dialog), 1);
    dialog.show();
    sheet->PlaceOverControl(&dialog);
    EXPECT_EQ(sheet->geometry(), frame->geometry());
    EXPECT_EQ(sheet->currentIndex(), 1);
    for (CountingPage* page : pages)
        EXPECT_GE(page->shown, 1);
    sheet->SetPageTitle(2, "Billing");
    EXPECT_EQ(sheet->tabText(2), "Billing");

    // A dialog without the placeholder leaves the sheet where it is.
    CDialog bare;
    auto* other = new CEmbeddedSheet;
    other->addTab(new QWidget, "Only");
    other->CreateInDialog(&bare);
    other->setGeometry(5, 6, 70, 80);
    other->PlaceOverControl(&bare);
    EXPECT_EQ(other->geometry(), QRect(5, 6, 70, 80));
}

// The fixed size makes the pixel positions used by the tests meaningful, and the common format
// lets colours be compared exactly.
QImage Render(QWidget& w)
{
    w.resize(120, 40);
    w.show();
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Only an exact match counts, so one fully coloured pixel is enough while the blended edges of a
// caption are passed over.
bool HasColour(const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

TEST(COwnerDrawButton, SettersCheckTheirArguments)
{
    COwnerDrawButton button("How Do I...", nullptr);
    const QColor before = button.GetColor(COwnerDrawButton::BTNST_COLOR_BK_OUT);
    // The table has six colours with indexes 0 to 5, so 6 is the first one refused. The loop then
    // proves that no entry took the red.
    EXPECT_EQ(button.SetColor(6, Qt::red), COwnerDrawButton::BTNST_INVALIDINDEX);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(button.GetColor(i), QColor(Qt::red));
    // A refused style leaves the default in force, which moves the pressed caption by one pixel
    // both ways; style 1 moves it two pixels down only.
    EXPECT_EQ(button.SetPressedStyle(2), COwnerDrawButton::BTNST_INVALIDPRESSEDSTYLE);
    EXPECT_EQ(button.PressedOffset(), QPoint(1, 1));
    EXPECT_EQ(button.SetPressedStyle(1), COwnerDrawButton::BTNST_OK);
    EXPECT_EQ(button.PressedOffset(), QPoint(0, 2));

    // Colours set by hand give way to the system's when its colours change.
    button.SetColor(COwnerDrawButton::BTNST_COLOR_BK_OUT, QColor(255, 255, 200));
    QEvent change(QEvent::ApplicationPaletteChange);
    QApplication::sendEvent(&button, &change);
    EXPECT_EQ(button.GetColor(COwnerDrawButton::BTNST_COLOR_BK_OUT), before);
}

TEST(COwnerDrawButton, TheStateChoosesTheColoursDrawn)
{
    // Three distinct colours, so that a single pixel tells which entry of the table was drawn.
    const QColor normal(255, 255, 200), hot(255, 240, 120), caption(200, 0, 0);
    COwnerDrawButton button("How Do I...", nullptr);
    button.SetColor(COwnerDrawButton::BTNST_COLOR_BK_OUT, normal);
    button.SetColor(COwnerDrawButton::BTNST_COLOR_BK_IN, hot);
    button.SetColor(COwnerDrawButton::BTNST_COLOR_FG_OUT, caption);
    button.SetFlat(false);
    QImage image = Render(button);
    // The point (60, 4) is near the middle of the top edge, inside the frame and above the
    // caption, so it shows the plain background.
    EXPECT_EQ(image.pixelColor(60, 4), normal);
    EXPECT_TRUE(HasColour(image, caption));
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::black)) << "no frame while not default";

    // A non-flat button never becomes hot.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(button.IsHot());
    button.setDefault(true);
    image = Render(button);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black)) << "the default button's frame";
    // Taken back so that the black frame does not carry over into the flat drawings.
    button.setDefault(false);

    // A flat button is hot under the mouse, until the mouse leaves.
    button.SetFlat(true);
    // The same event that was ignored before; only the flat setting has changed.
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.IsHot());
    EXPECT_EQ(Render(button).pixelColor(60, 4), hot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.IsHot());

    // Disabled: the caption embossed in the system's colours, never in the table's.
    button.setEnabled(false);
    EXPECT_FALSE(HasColour(Render(button), caption));
}

TEST(COwnerDrawButton, CheckBoxModeFlipsOnEachClick)
{
    COwnerDrawButton button("Toggle", nullptr);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.GetCheck(), 0) << "not in check-box mode";
    button.SetCheckBoxMode(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.GetCheck(), 1);
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(button.GetCheck(), 0) << "Return clicks too";
    // Any value other than 0 is meant as checked, so 2 reads back as 1.
    button.SetCheck(2);
    EXPECT_EQ(button.GetCheck(), 1);
}

TEST(SharedControls, APageWithEveryControlRenders)
{
    EnsureTechProfile();
    // Must come before the date pickers are made: the first one is never given a time, and the
    // text checked near the end, "4/3/2024 02:05 PM", is this clock's.
    qvtest::FakeClock clock(2024, 4, 3, 14, 5);
    QWidget page;
    page.setObjectName("SharedControlsPage");
    auto* grid = new QGridLayout(&page);
    // The controls are made without a parent. Adding them to the page's grid makes the page their
    // owner, and they go with it.
    auto* field = new CFieldLabel;
    field->setText("Category");
    auto* link = new CFieldLabel;
    link->setText("support@example.com");
    link->SetLink(1, "mailto:support@example.com");
    auto* linkStatic = new CLinkStatic;
    linkStatic->setText("Show all views");
    auto* combo = new CFlatListCombo;
    combo->addItems({"Hardware", "Software"});
    combo->ApplyProfileFont();
    auto* date = new CDatePicker;
    date->SetShowTime(1);
    date->SetDayFirst(0);
    auto* noDate = new CDatePicker;
    noDate->SetBlank();
    auto* button = new COwnerDrawButton("How Do I...", nullptr);
    button->SetFlat(false);
    // Set for hovered, normal and focused alike, so the yellow searched for later is drawn
    // whichever state the button is in when the picture is taken.
    for (int i : {COwnerDrawButton::BTNST_COLOR_BK_IN, COwnerDrawButton::BTNST_COLOR_BK_OUT,
                  COwnerDrawButton::BTNST_COLOR_BK_FOCUS})
        button->SetColor(i, QColor(255, 255, 200));
    auto* sheet = new CEmbeddedSheet;
    for (const char* title : {"Resolution", "Equipment", "Billing"})
        sheet->addTab(new QWidget, title);
    const QList<QWidget*> row = {field, combo, link, date, linkStatic, noDate, button};
    // Fills two columns row by row: seven controls take rows 0 to 3, with the button alone in the
    // last one, and the sheet then spans both columns of row 4.
    for (int i = 0; i < row.size(); ++i)
        grid->addWidget(row[i], i / 2, i % 2);
    grid->addWidget(sheet, 4, 0, 1, 2);
    page.resize(520, 320);
    page.show();
    // Done after show, when the layout has given the sheet its place. The arguments are the left,
    // top, right and bottom edges, hence the sums instead of a plain width and height.
    sheet->PlaceOverRect(sheet->x(), sheet->y(), sheet->x() + sheet->width(),
                         sheet->y() + sheet->height());

    const auto file = qvtest::SaveScreenshot(&page, "shell-shared-controls");
    ASSERT_FALSE(file.empty());
    const QImage image(QString::fromStdString(file.string()));
    ASSERT_FALSE(image.isNull());
    // The picture counts device pixels and the widget logical ones; at a ratio of 2 a page 520
    // wide gives 1040.
    EXPECT_EQ(image.size(), page.size() * page.devicePixelRatio());
    QSet<QRgb> colours;
    // Every third pixel each way, about a ninth of the picture, is enough to show that more than a
    // background was drawn. The search for the button's colour below looks at all pixels.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8) << "the page drew more than a background";
    EXPECT_TRUE(HasColour(image.convertToFormat(QImage::Format_RGB32), QColor(255, 255, 200)))
        << "the button's own background";
    for (QWidget* w : row)
        EXPECT_TRUE(w->isVisible() && !w->geometry().isEmpty());
    EXPECT_EQ(date->Edit()->text(), "4/3/2024 02:05 PM");

    // The progress window of long loops, for the same reviewers.
    CProgressWnd progress(&page, "Sending");
    progress.SetRange(0, 250);
    // 100 of 250 is 40 percent, in step with the message text set next.
    progress.SetPos(100);
    progress.SetText("Message 100 of 250");
    EXPECT_FALSE(qvtest::SaveScreenshot(progress.Window(), "shell-progress-window").empty());
}

} // namespace
