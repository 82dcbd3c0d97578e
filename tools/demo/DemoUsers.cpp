// What the User dialog shows in the demo: the address, product and equipment pages switched on,
// user-defined fields with labels, and a header picture, address and products for Ann Baker.
#include "CBUser.h"
#include "CSettingsFile.h"
#include "DemoDirectory.h"
#include "FixedText.h"
#include "SystemSettings.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <iterator>

namespace {

const char* const kProducts[] = {"LaserJet 4200", "File server", "Laptop T480", "Monitor 24in"};

// A head-and-shoulders badge, drawn so the demo needs no picture file of its own.
bool WriteBadge(const std::string& file)
{
    QImage image(96, 112, QImage::Format_RGB32);
    image.fill(QColor(222, 232, 244));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 96, 150));
    painter.drawEllipse(28, 14, 40, 40);
    painter.drawRoundedRect(14, 62, 68, 60, 28, 28);
    painter.end();
    return image.save(QString::fromStdString(file), "PNG");
}

} // namespace

bool WriteDemoUserDetails(const std::string& dir)
{
    SystemSettings& s = g_SystemSettings;
    s.bUserAddress = 1;
    s.bUserProductList = 1;
    s.bUseEquipment = 1;
    s.bUsePicture = 1;
    qv::data::CopyField(s.udfUser.aszText[0], "Badge Number");
    qv::data::CopyField(s.udfUser.aszText[1], "Cost Centre");
    qv::data::CopyField(s.udfUser.aszDate[0], "Started On");
    qv::data::CopyField(s.udfUser.szCheck1, "Works Remotely");
    if (s.aszProducts[0][0] == '\0')
        for (size_t i = 0; i < std::size(kProducts); ++i)
            qv::data::CopyField(s.aszProducts[i], kProducts[i]);
    if (!g_SettingsFile().Write() || !WriteBadge(dir + "/PICS/ann.png"))
        return false;

    CUserRecord ann;
    if (!g_CBUser().LoadRecord(1, ann))
        return false;
    ann.strPhoto = "<2>ann.png";
    ann.strTitle = "Office Manager";
    ann.strCompany = "Sarvello Head Office";
    ann.strAddress1 = "1 Market Square";
    ann.strCity = "Springfield";
    ann.strCountry = "USA";
    ann.products[0].strProduct = "LaserJet 4200";
    ann.products[0].strSerialNr = "HP-4200-77";
    ann.products[1].strProduct = "Monitor 24in";
    ann.products[1].strSerialNr = "CN-0P2422";
    ann.udf.UDFS[0] = "B-1001";
    ann.udf.UDFS[1] = "ADMIN-01";
    ann.udf.UDFC[0] = "Y";
    ann.bChanged = 1;
    if (!g_CBUser().SaveRecord(ann.nRecNo, ann))
        return false;
    return true;
}
