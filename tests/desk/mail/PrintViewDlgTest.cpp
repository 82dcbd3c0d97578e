// The Print View window: each record kind printed through its template, the first given kind
// chosen, a ticket showing its location's company, the preview inside the window until it is
// closed, printing without waiting, and the missing template reported.
#include "CPrintViewDlg.h"
#include "CSettingsFile.h"
#include "DemoDirectory.h"
#include "DeskPaths.h"
#include "PrintTestUtil.h"
#include "Screenshot.h"
#include "ScriptedUi.h"

#include <QCoreApplication>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

// Every kind's key field between brackets, so a field of a record not given prints "[]".
const char* const kAllFields = "S\n"
                               "W 130 100 2000 -1 \"T[\" %1001% \"]\"\n"
                               "W 130 150 2000 -1 \"C[\" %1023% \"]\"\n"
                               "W 130 200 2000 -1 \"U[\" %1201% \"]\"\n"
                               "W 130 250 2000 -1 \"L[\" %1100% \"]\"\n"
                               "W 130 300 2000 -1 \"LC[\" %1102% \"]\"\n"
                               "W 130 350 2000 -1 \"E[\" %1500% \"]\"\n"
                               "W 130 400 2000 -1 \"V[\" %1400% \"]\"\n"
                               "W 130 450 2000 -1 \"H[\" %1300% \"]\"\n";

// Holds one record of each kind; a test passes the ones it needs and null for the rest. Printing
// goes through a chooser that sends the pages to a PDF file, so they can be read back and no real
// printer is needed.
class PrintViewDlgTest : public PrintTest
{
protected:
    qvtest::ScriptedUi ui;
    CTicketRecord ticket;
    CUserRecord user;
    CLocationRecord location;
    CEquipmentRecord equipment;
    CVendorRecord vendor;
    CTechnicianRecord technician;
    // The chooser set in SetUp reaches into this fixture, so the former one is kept and put back
    // in TearDown. Otherwise a later print would call into a fixture that is gone.
    VpePrinterChooser previousChooser;
    std::filesystem::path printed;

    void SetUp() override
    {
        PrintTest::SetUp();
        ticket.strTicketNr = "000321";
        ticket.strCompName = "Stored Company";
        user.strName = "Ann Smith";
        location.strLocationID = "HQ";
        location.strCompany = "Acme Headquarters";
        equipment.strEquipID = "PC-0042";
        vendor.strName = "Parts Unlimited";
        technician.strHelpDeskID = "JD";
        printed = env.dir / "printed.pdf";
        // The printer the user picks prints into a PDF file.
        previousChooser = VpeSetPrinterChooser([this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(printed.string()));
            return true;
        });
    }
    void TearDown() override
    {
        VpeSetPrinterChooser(std::move(previousChooser));
        EXPECT_TRUE(ui.Done());
        PrintTest::TearDown();
    }
};

} // namespace

// The template has no T line, so the PDF's title is the name of the kind the window chose. A
// ticket given with a user and a location is still titled Ticket, and a user given with a
// technician leaves the technician's field empty.
TEST_F(PrintViewDlgTest, EachKindPrintsItsRecordAtOnce)
{
    struct Case
    {
        const char* name;
        const char* templ;
        // These stand in the order of the constructor's parameters, with technician before vendor.
        // A flag in the wrong place would pass a different record, and the compiler would not
        // notice.
        bool ticket, user, location, equipment, technician, vendor;
        const char* title;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        {"a ticket alone",
         "TICKET.TPT",
         true,
         false,
         false,
         false,
         false,
         false,
         "Ticket",
         {"T[000321]", "C[Stored Company]", "U[]", "L[]"}},
        {"a ticket shows its location's company",
         "TICKET.TPT",
         true,
         true,
         true,
         false,
         false,
         false,
         "Ticket",
         {"T[000321]", "C[Acme Headquarters]", "U[Ann Smith]", "LC[Acme Headquarters]"}},
        {"a user with its location",
         "USER.TPU",
         false,
         true,
         true,
         false,
         false,
         false,
         "User",
         {"T[]", "U[Ann Smith]", "L[HQ]", "LC[Acme Headquarters]"}},
        {"a user before a technician",
         "USER.TPU",
         false,
         true,
         false,
         false,
         true,
         false,
         "User",
         {"U[Ann Smith]", "H[]"}},
        {"a location",
         "LOC.TPL",
         false,
         false,
         true,
         false,
         false,
         false,
         "Location",
         {"L[HQ]", "U[]"}},
        {"an equipment item",
         "EQUIP.TPE",
         false,
         false,
         false,
         true,
         false,
         false,
         "Equipment",
         {"E[PC-0042]", "L[]"}},
        {"a vendor",
         "VENDOR.TPV",
         false,
         false,
         false,
         false,
         false,
         true,
         "Vendor",
         {"V[Parts Unlimited]", "E[]"}},
        {"a technician",
         "TECH.TPH",
         false,
         false,
         false,
         false,
         true,
         false,
         "Technician",
         {"H[JD]", "V[]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the PDF of the case before; otherwise the check that a file exists would pass on
        // the old one.
        std::filesystem::remove(printed);
        WriteTemplate(c.templ, kAllFields);
        VpeHandle doc = 0;
        {
            CPrintViewDlg dlg(c.templ, c.ticket ? &ticket : nullptr, c.user ? &user : nullptr,
                              c.location ? &location : nullptr, c.equipment ? &equipment : nullptr,
                              c.technician ? &technician : nullptr, c.vendor ? &vendor : nullptr,
                              0);
            // Printing does not wait for the user: the run ends without a loop.
            dlg.DoModal();
            EXPECT_TRUE(dlg.IsEnded());
            doc = dlg.m_hDoc;
        }
        EXPECT_FALSE(VpeIsOpen(doc));
        // The global pointers must not outlast the window: left set, a later run could print this
        // case's records, or read records that no longer exist.
        EXPECT_EQ(g_MergeRecords.pTicket, nullptr);
        EXPECT_EQ(g_MergeRecords.pUser, nullptr);
        ASSERT_TRUE(std::filesystem::exists(printed));
        const QStringList pages = PdfPages(printed);
        ASSERT_EQ(pages.size(), 1);
        for (const char* text : c.texts)
            EXPECT_TRUE(pages[0].contains(text)) << text << "\n" << pages[0].toStdString();
        EXPECT_EQ(PdfTitle(printed), c.title);
    }
    // The ticket's own record is left as it was.
    EXPECT_EQ(ticket.strCompName, "Stored Company");
}

// With 1 as the last argument the window stays open, so the test starts it with InitDialog and
// drives it by hand; DoModal would wait for a user. The handle is kept outside the block to check
// that the document goes with the window.
TEST_F(PrintViewDlgTest, ThePreviewFillsTheWindowUntilItIsClosed)
{
    // The text of the T line, Ticket 000321, becomes the title of the preview in place of the
    // plain name of the kind.
    WriteTemplate("TICKET.TPT",
                  std::string("T \"Ticket \" %1001%\n") + kAllFields
                      + "XFS 14\nXFB 1\nWB 130 600 2000 -1 \"Printed for \" %1201%\n");
    VpeHandle doc = 0;
    {
        CPrintViewDlg dlg("TICKET.TPT", &ticket, &user, &location, nullptr, nullptr, nullptr, 1);
        ASSERT_TRUE(dlg.InitDialog());
        ASSERT_FALSE(dlg.IsEnded());
        doc = dlg.m_hDoc;
        QWidget* preview = VpeWindowHandle(doc);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->parentWidget(), &dlg);
        EXPECT_EQ(preview->windowTitle(), "Ticket 000321");
        // Shown before the resize, because Qt holds back the resize event of a hidden widget until
        // it is shown.
        dlg.show();
        dlg.resize(dlg.width() + 40, dlg.height() + 120);
        EXPECT_EQ(preview->geometry(), dlg.rect());
        EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, "print-view-ticket").empty());
        const QImage page = VpeRenderPage(doc, 1, 96);
        const auto png = qvtest::BuildDir() / "screenshots" / "print-view-ticket-page.png";
        EXPECT_TRUE(page.save(QString::fromStdString(png.string())));

        // The texts are read while the preview is still open; closing it below ends the window,
        // and the document is gone afterwards.
        const QStringList pages = Pages(doc);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains("Printed for Ann Smith"));
        EXPECT_TRUE(pages[0].contains("C[Acme Headquarters]"));

        // Closing the preview closes the window as cancelled.
        qobject_cast<QPrintPreviewDialog*>(preview)->reject();
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(dlg.ModalResult(), IDCANCEL);
    }
    EXPECT_FALSE(VpeIsOpen(doc));
    // No event loop runs here, so objects handed to deleteLater would stay. The null receiver
    // makes this call delete them whatever object they are.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PrintViewDlgTest, AMissingTemplateIsReportedAndNothingPrints)
{
    const std::string path = HostDataPath("REPORTS\\NOPE.TPT");
    EXPECT_EQ(path, (env.dir / "REPORTS" / "NOPE.TPT").string());
    // Announced before the window exists, since the message appears while it starts.
    ui.ExpectMessage(QString::fromStdString("Unable to find template " + path));
    CPrintViewDlg dlg("NOPE.TPT", &ticket, nullptr, nullptr, nullptr, nullptr, nullptr, 1);
    // A preview was asked for, yet DoModal returns without a user, because the missing template
    // ends the window as cancelled.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_hDoc, 0);
    EXPECT_FALSE(std::filesystem::exists(printed));
}

// An earlier document stays open here and must be neither previewed nor printed in place of the
// one that was never opened. Both the preview and the print run end by themselves, without a user
// closing the window.
TEST_F(PrintViewDlgTest, ATemplateWithoutSShowsNothing)
{
    CReportWriter earlier;
    const VpeHandle old = earlier.OpenReportDoc(nullptr, "Earlier report", 0);
    WriteTemplate("BARE.TPU", "W 130 100 2000 -1 %1201%\n");
    for (int preview : {1, 0}) {
        SCOPED_TRACE(preview);
        CPrintViewDlg dlg("BARE.TPU", nullptr, &user, nullptr, nullptr, nullptr, nullptr, preview);
        dlg.DoModal();
        EXPECT_TRUE(dlg.IsEnded());
        EXPECT_EQ(dlg.m_hDoc, 0);
        EXPECT_EQ(VpeWindowHandle(old), nullptr);
        EXPECT_FALSE(std::filesystem::exists(printed));
    }
    EXPECT_TRUE(VpeIsOpen(old));
}

// What a new user meets: the demo directory's first ticket printed through the settings
// block's default ticket template, previewed in the window.
TEST_F(PrintViewDlgTest, TheDemoTicketPrintsThroughTheDefaultTemplate)
{
    const std::string dir = (env.dir / "demo").string();
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(dir, error)) << error;
    // The base SetUp has set g_SystemSettings to zeros, so the settings have to be read before the
    // template name is taken from them.
    ASSERT_TRUE(g_SettingsFile().Read());
    const std::string templ = g_SystemSettings.aszPrintTemplate[kPrintTicket];
    ASSERT_FALSE(templ.empty());

    CTicketRecord demoTicket;
    // FindNumber moves the table to the ticket and GetRecNo then names that record, so the order
    // matters. User and location are looked up by the names the ticket itself holds.
    ASSERT_EQ(g_CBTick().FindNumber("000001"), 1);
    ASSERT_EQ(g_CBTick().LoadRecord(g_CBTick().GetRecNo(), demoTicket), 1);
    CUserRecord demoUser;
    ASSERT_EQ(g_CBUser().FindAndLoad(demoTicket.strUserName, demoUser), 1);
    CLocationRecord demoLocation;
    ASSERT_EQ(g_CBLoc().FindAndLoad(demoTicket.strLocation, demoLocation), 1);
    // The three records are loaded by now, and the window is given them instead of the tables.
    g_CBTick().CloseTable();
    g_CBUser().CloseTable();
    g_CBLoc().CloseTable();

    CPrintViewDlg dlg(templ, &demoTicket, &demoUser, &demoLocation, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(dlg.InitDialog());
    ASSERT_FALSE(dlg.IsEnded());
    dlg.resize(800, 700);
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, "print-view-demo-ticket").empty());
    const QImage page = VpeRenderPage(dlg.m_hDoc, 1, 96);
    EXPECT_TRUE(page.save(QString::fromStdString(
        (qvtest::BuildDir() / "screenshots" / "print-view-demo-ticket-page.png").string())));
    const QStringList pages = Pages(dlg.m_hDoc);
    ASSERT_EQ(pages.size(), 1);
    // The page may break the problem over several lines and pad it with blanks. simplified turns
    // each run of white space into one blank, and the problem text is treated the same way before
    // it is looked for.
    const QString text = pages[0].simplified();
    EXPECT_TRUE(text.contains("Ticket 000001")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString("User: " + demoTicket.strUserName)));
    EXPECT_TRUE(text.contains(QString::fromStdString("Company: " + demoLocation.strCompany)));
    EXPECT_TRUE(text.contains(QString::fromStdString(demoTicket.strProblem).simplified()));
    dlg.OnCancel();
}
