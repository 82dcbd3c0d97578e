// What the Location dialog shows in the demo: the product list and the location map switched on,
// user-defined-field labels, and a full record with a floor-plan map, products and a prepaid
// account for the head office.
#include "CBLoc.h"
#include "CSettingsFile.h"
#include "DemoDirectory.h"
#include "FixedText.h"
#include "SystemSettings.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace {

// A floor plan of rooms and a corridor, drawn so the demo needs no picture file of its own.
bool WriteFloorPlan(const std::string& file)
{
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(QColor(250, 248, 240));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(70, 70, 90), 3));
    painter.drawRect(10, 10, 460, 300);
    painter.setPen(QPen(QColor(70, 70, 90), 2));
    for (int x : {130, 250, 370})
        painter.drawLine(x, 10, x, 130);
    painter.drawLine(10, 130, 470, 130);
    painter.drawLine(10, 190, 470, 190);
    for (int x : {170, 330})
        painter.drawLine(x, 190, x, 310);
    // Desks and a server rack as plain shapes: text would need the fonts of a GUI application,
    // and the demo is also made by programs without one.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(176, 196, 222));
    const QRect desks[] = {QRect(30, 40, 70, 30),   QRect(390, 40, 60, 30), QRect(30, 220, 50, 25),
                           QRect(100, 220, 50, 25), QRect(30, 265, 50, 25), QRect(100, 265, 50, 25),
                           QRect(200, 225, 100, 50)};
    for (const QRect& desk : desks)
        painter.drawRect(desk);
    painter.setBrush(QColor(90, 90, 110));
    painter.drawRect(150, 30, 30, 80);
    painter.drawRect(200, 30, 30, 80);
    painter.setBrush(QColor(200, 160, 120));
    painter.drawRect(270, 40, 80, 50);
    painter.end();
    return image.save(QString::fromStdString(file), "PNG");
}

} // namespace

bool WriteDemoLocationDetails(const std::string& dir)
{
    SystemSettings& s = g_SystemSettings;
    s.bLocationProductList = 1;
    s.bUseLocationMap = 1;
    qv::data::CopyField(s.udfLocation.aszText[0], "Site Code");
    qv::data::CopyField(s.udfLocation.aszText[1], "Alarm Code");
    qv::data::CopyField(s.udfLocation.aszDate[0], "Lease Ends");
    qv::data::CopyField(s.udfLocation.szCheck1, "Staffed Weekends");
    if (!g_SettingsFile().Write() || !WriteFloorPlan(dir + "/PICS/hq-floor.png"))
        return false;

    CLocationRecord hq;
    if (!g_CBLoc().FindAndLoad("HQ", hq))
        return false;
    hq.strLocKey = "HEAD OFFICE";
    hq.strAddress1 = "1 Market Square";
    hq.strAddress2 = "Second floor";
    hq.strState = "IL";
    hq.strZip = "62701";
    hq.strCountry = "USA";
    hq.strContact = "Ann Baker";
    hq.strPhone = "555-0100";
    hq.strPhoneExt = "100";
    hq.bLocSupport = 1;
    hq.bRmNrUsed = 1;
    hq.strComment = "Reception opens at 8:00";
    hq.products[0] = {"File server", "FS-2019-01"};
    hq.products[1] = {"LaserJet 4200", "HP-4200-77"};
    hq.udf.UDFS[0] = "SPR-01";
    hq.udf.UDFS[1] = "4471";
    hq.udf.UDFD[0] = COleDateTime(2028, 6, 30, 0, 0, 0);
    hq.udf.UDFC[0] = "N";
    hq.strMap = "<2>hq-floor.png";
    hq.strMapX = "190";
    hq.strMapY = "70";
    // A prepaid account of eight hours, two of them used, charged by the hour.
    hq.billing.nTBegBal = 480;
    hq.billing.nTCurBal = 360;
    hq.billing.nTimeUsed = 120;
    hq.billing.strChargedBy = "H";
    hq.billing.strBillgRate = "60";
    hq.bChanged = 1;
    return g_CBLoc().SaveRecord(hq.nRecNo, hq) == 1;
}
