// The picture object and the picture viewer: readers chosen by extension, the PCX reader,
// stored path forms, scaled drawing, map scrolling, marking and clearing.
#include "CPicture.h"
#include "CPictureViewerDlg.h"
#include "DeskPaths.h"
#include "PcxReader.h"
#include "Screenshot.h"
#include "ScriptedUi.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A data directory with its PICS folder, made the desk's data directory for the test.
class PictureFixture : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    // Holds a copy of the whole global buffer, not just its string, so SetUp and TearDown can use
    // plain memcpy with this size. The global must be at least 260 bytes long.
    char savedDataDir[260] = {};

    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("PICS/sub")));
        // The old directory is saved before the strcpy below overwrites it. TearDown puts it back,
        // so the temporary path does not leak into later tests of the same process.
        std::memcpy(savedDataDir, g_szDataDir, sizeof savedDataDir);
        const QByteArray dir = temp.path().toLocal8Bit();
        // strcpy also writes a terminating zero, so the longest path let through, 258 bytes, takes
        // 259 of the 260.
        ASSERT_LT(dir.size(), 259);
        std::strcpy(g_szDataDir, dir.constData());
    }
    void TearDown() override { std::memcpy(g_szDataDir, savedDataDir, sizeof savedDataDir); }

    QString Pics(const QString& name) const
    {
        return temp.path() + QStringLiteral("/PICS/") + name;
    }

    static QImage Solid(int w, int h, QColor color)
    {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(color);
        return image;
    }
    // The QFile closes as it leaves scope, so the bytes are on disk before a caller loads the
    // path. A failed ASSERT returns from this helper alone; the calling test carries on.
    static void WriteBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Encodes in memory, so a test can store the bytes under a name whose extension does not match
    // them. EXPECT is used because ASSERT cannot return from a function that has a value to give
    // back.
    static QByteArray Encoded(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes;
    }
};

// A run-length encoded PCX file: planes 1 (with the palette) or 3, runs written across line ends
// so that the reader must carry them over.
QByteArray MakePcx(int w, int h, int planes, const std::vector<uint8_t>& lines,
                   const std::vector<uint8_t>& palette = {})
{
    QByteArray header(128, '\0');
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    // The header holds the last column and row, not the size: a width of 3 is stored as 2, low
    // byte first. Bytes 4 to 7, the first column and row, stay zero, so a reader gets the size
    // back as last minus first plus one.
    header[8] = char((w - 1) & 0xFF);
    header[9] = char((w - 1) >> 8);
    header[10] = char((h - 1) & 0xFF);
    header[11] = char((h - 1) >> 8);
    header[65] = char(planes);
    // Bytes per line of one plane. Only the low byte is written, so w must stay below 256. Lines
    // carry no padding: a 3-pixel line takes exactly 3 bytes.
    header[66] = char(w);
    QByteArray data = header;
    // Runs of equal bytes, at most 63 long, over the whole stream.
    for (size_t i = 0; i < lines.size();) {
        size_t run = 1;
        // The bound is tested before the byte is read. Line ends are ignored on purpose: 1 1 1 / 1
        // 2 2 becomes C4 01 C2 02, and the first run covers the whole first line and one pixel of
        // the next. The count has six bits, hence 63.
        while (i + run < lines.size() && lines[i + run] == lines[i] && run < 63)
            ++run;
        // A byte of 0xC0 or more would be read as a run count, so even a single one is written as
        // a run of one: 200 becomes C1 C8. Smaller single bytes go out as they are.
        if (run > 1 || lines[i] >= 0xC0) {
            data.append(char(0xC0 | run));
            data.append(char(lines[i]));
        } else {
            data.append(char(lines[i]));
        }
        i += run;
    }
    // The palette block is one marker byte and 768 colour bytes, 769 in all, at the very end of
    // the file. A shorter palette is filled up with zeros, and bytes past 768 are dropped.
    if (planes == 1) {
        data.append(char(12));
        QByteArray pal(768, '\0');
        for (size_t i = 0; i < palette.size() && i < 768; ++i)
            pal[qsizetype(i)] = char(palette[i]);
        data.append(pal);
    }
    return data;
}

// An uncompressed 24-bit Targa picture, stored bottom-up in blue, green, red order.
QByteArray MakeTga(int w, int h, QColor color)
{
    QByteArray data(18, '\0');
    data[2] = 2;
    data[12] = char(w & 0xFF);
    data[13] = char(w >> 8);
    data[14] = char(h & 0xFF);
    data[15] = char(h >> 8);
    data[16] = 24;
    // Each pixel gets the same colour, so the stored row order makes no difference to the picture
    // that is read back.
    for (int i = 0; i < w * h; ++i) {
        data.append(char(color.blue()));
        data.append(char(color.green()));
        data.append(char(color.red()));
    }
    // The version 2 footer, without which Qt's reader refuses the file.
    data.append(QByteArray(8, '\0'));
    // Appending a C string leaves out its terminating zero, so that byte is added separately
    // below. The footer is then 8 + 17 + 1 = 26 bytes.
    data.append("TRUEVISION-XFILE.");
    data.append('\0');
    return data;
}

TEST(PcxReader, ReadsPalettedAndThreePlanePictures)
{
    // 3×2 paletted: indexes 1 1 1 / 1 2 2, one run across the line end; palette 1 red, 2 green.
    std::vector<uint8_t> palette(768, 0);
    // Palette entries are three bytes each in red, green, blue order: byte 3 is the red of entry
    // 1, and byte 7 is the green of entry 2.
    palette[3] = 255;
    palette[7] = 255;
    const QImage paletted = ReadPcx(MakePcx(3, 2, 1, {1, 1, 1, 1, 2, 2}, palette));
    ASSERT_FALSE(paletted.isNull());
    EXPECT_EQ(paletted.size(), QSize(3, 2));
    EXPECT_EQ(paletted.pixelColor(2, 0), QColor(255, 0, 0));
    // This pixel comes from the run begun on the line above. A reader that restarted its runs at
    // each line would get it wrong.
    EXPECT_EQ(paletted.pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(paletted.pixelColor(1, 1), QColor(0, 255, 0));

    // 2×1 in three planes: red plane 10 200, green 20 0, blue 30 255 (a byte above 0xBF too).
    const QImage rgb = ReadPcx(MakePcx(2, 1, 3, {10, 200, 20, 0, 30, 255}));
    ASSERT_FALSE(rgb.isNull());
    // Each pixel gathers one byte from each plane: the first takes 10, 20, 30 and the second 200,
    // 0, 255. The 200 and the 255 went through the run-of-one form.
    EXPECT_EQ(rgb.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(rgb.pixelColor(1, 0), QColor(200, 0, 255));
}

TEST(PcxReader, RefusesWhatIsNotAWholePcxPicture)
{
    // The six plane bytes are all different and small, so they are stored one to one and the file
    // is 128 + 6 = 134 bytes. Cutting it to 130 leaves the header whole but only two of the six
    // pixel bytes.
    const QByteArray good = MakePcx(2, 1, 3, {1, 2, 3, 4, 5, 6});
    QByteArray wrongMaker = good;
    wrongMaker[0] = 9;
    QByteArray fourBit = good;
    fourBit[3] = 4;
    QByteArray noPalette = MakePcx(2, 1, 1, {1, 2});
    // Takes off exactly the marker and the 768 colours, leaving complete pixel data with no
    // palette to look the indexes up in.
    noPalette.chop(769);
    for (const QByteArray& bad : {good.left(130), wrongMaker, fourBit, noPalette, QByteArray()})
        EXPECT_TRUE(ReadPcx(bad).isNull()) << bad.size();
}

// The forms vary the long token's letter case, the short token with and without a separator after
// it, and the case of the file name. The last one has to find joe.jpg even where the file system
// tells case apart.
TEST_F(PictureFixture, StoredPathTokensLoadFromThePicturesFolderInAnyCase)
{
    WriteBytes(Pics(QStringLiteral("joe.jpg")), Encoded(Solid(8, 6, Qt::blue), "jpeg"));
    for (const char* stored :
         {"<Quorvane's Pictures Directory>joe.jpg", "<QUORVANE'S PICTURES DIRECTORY>joe.jpg",
          "<2>\\joe.jpg", "<2>JOE.jpg"}) {
        qvtest::ScriptedUi ui;
        CPicture picture;
        picture.Load(nullptr, QString::fromLatin1(stored), nullptr, nullptr, nullptr, 1);
        EXPECT_EQ(picture.IsLoaded(), 1) << stored;
        // JPEG is lossy, so the test compares the width and leaves pixel colours alone.
        EXPECT_EQ(picture.Width(), 8) << stored;
        EXPECT_TRUE(ui.messages.empty()) << stored;
    }
}

TEST_F(PictureFixture, ShownFormPutsTheTokenBeforeThePicturesFolder)
{
    const QString dir = QString::fromLocal8Bit(g_szDataDir);
    const QString token = QStringLiteral("<Quorvane's Pictures Directory>");
    // The rows cover a subfolder, another case and separator for the folder name, and the short
    // token turned into the long one. A PICS folder outside the data directory is left alone, as
    // is PICSX, which merely begins with the same letters. An empty path stays empty.
    struct Case
    {
        QString path, shown;
    } cases[] = {
        {dir + QStringLiteral("\\PICS\\sub\\joe.jpg"), token + QStringLiteral("sub\\joe.jpg")},
        {dir + QStringLiteral("/pics/joe.jpg"), token + QStringLiteral("joe.jpg")},
        {QStringLiteral("<2>a.png"), token + QStringLiteral("a.png")},
        {QStringLiteral("/elsewhere/PICS/joe.jpg"), QStringLiteral("/elsewhere/PICS/joe.jpg")},
        {dir + QStringLiteral("\\PICSX\\joe.jpg"), dir + QStringLiteral("\\PICSX\\joe.jpg")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPicture::ToStoredPath(c.path), c.shown) << c.path.toStdString();
    // A name without a token comes back unchanged; it is not placed in the pictures folder.
    EXPECT_EQ(CPicture::FromStoredPath(QStringLiteral("elsewhere.jpg")),
              QStringLiteral("elsewhere.jpg"));
}

TEST_F(PictureFixture, ExtensionAloneChoosesTheReader)
{
    const QImage image = Solid(12, 7, QColor(0, 128, 255));
    std::vector<uint8_t> palette(768, 0);
    palette[5] = 255;
    // The content is often valid for some other reader, which shows that the bytes are not used to
    // pick one. A good JPEG named .JPEG and PNG bytes named .gif are both refused as unknown
    // types, and PNG bytes named .JPG fail inside the JPEG reader with its own message.
    struct Case
    {
        const char* name;
        QByteArray content;
        QString error; // empty: read
    } cases[] = {
        {"a.JPG", Encoded(image, "jpeg"), {}},
        {"b.jpg", Encoded(image, "jpeg"), {}},
        {"c.Png", Encoded(image, "png"), {}},
        {"d.bmp", Encoded(image, "bmp"), {}},
        {"e.TGA", MakeTga(12, 7, QColor(0, 128, 255)), {}},
        {"f.tif", Encoded(image, "tiff"), {}},
        {"g.pcx", MakePcx(2, 2, 1, {0, 0, 0, 0}, palette), {}},
        {"h.JPEG", Encoded(image, "jpeg"), CPicture::ErrorText(CPicture::kErrUnknownType)},
        {"i.gif", Encoded(image, "png"), CPicture::ErrorText(CPicture::kErrUnknownType)},
        {"png-named.JPG", Encoded(image, "png"), QStringLiteral("Bad jpg file")},
        {"jpeg-named.png", Encoded(image, "jpeg"), QStringLiteral("Error on file read")},
        {"broken.PCX", QByteArray("not a picture"), QStringLiteral("Error on file read")},
    };
    for (const Case& c : cases) {
        const QString path = Pics(QString::fromLatin1(c.name));
        WriteBytes(path, c.content);
        qvtest::ScriptedUi ui;
        // The expected box is registered before Load, because Load brings it up while it runs.
        if (!c.error.isEmpty())
            ui.ExpectMessage(c.error);
        CPicture picture;
        // Open failures are not reported here, so a box comes only from reading.
        picture.Load(nullptr, path, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(picture.IsLoaded(), c.error.isEmpty() ? 1 : 0) << c.name;
        EXPECT_TRUE(ui.Done()) << c.name;
    }
    // The two unknown-type rows compare ErrorText with itself, so they would also pass if it gave
    // the same text for each code. This check rules that out against code 0.
    EXPECT_NE(CPicture::ErrorText(CPicture::kErrUnknownType), CPicture::ErrorText(0));
}

TEST_F(PictureFixture, OpenFailuresAreReportedOnlyWhenAskedAndKeepThePictureHeld)
{
    WriteBytes(Pics(QStringLiteral("ok.png")), Encoded(Solid(5, 4, Qt::red), "png"));
    WriteBytes(Pics(QStringLiteral("bad.png")), QByteArray("garbage"));
    qvtest::ScriptedUi ui;
    CPicture picture;
    // The last argument decides whether a failed open is reported: with 0 the missing file passes
    // silently, with 1 the same file brings up the message.
    picture.Load(nullptr, Pics(QStringLiteral("missing.png")), nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(ui.messages.empty());
    ui.ExpectMessage(QStringLiteral("Error on file open"));
    picture.Load(nullptr, Pics(QStringLiteral("missing.png")), nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(picture.IsLoaded(), 0);

    picture.Load(nullptr, Pics(QStringLiteral("ok.png")), nullptr, nullptr, nullptr, 1);
    ASSERT_EQ(picture.IsLoaded(), 1);
    ui.ExpectMessage(QStringLiteral("Error on file read"));
    // This file opens but cannot be decoded, so the message is about reading. The picture loaded
    // before must survive the failure; its width of 5 shows that it is still the one held.
    picture.Load(nullptr, Pics(QStringLiteral("bad.png")), nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(picture.IsLoaded(), 1);
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_TRUE(ui.Done());

    picture.Free();
    EXPECT_EQ(picture.IsLoaded(), 0);
    EXPECT_TRUE(picture.Pixels().isNull());
}

TEST(PictureScale, ScaledSizeIsTwoPixelsShortAtTheInsetTopLeft)
{
    struct Case
    {
        QRect inset;
        QSize picture;
        QRect target;
    } cases[] = {
        {QRect(2, 2, 200, 200), {100, 50}, QRect(2, 2, 198, 98)},
        {QRect(12, 7, 200, 100), {400, 400}, QRect(12, 7, 98, 98)},
        {QRect(0, 0, 300, 100), {30, 20}, QRect(0, 0, 148, 98)},
        {QRect(5, 5, 250, 120), {100, 40}, QRect(5, 5, 248, 98)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPicture::ScaledTarget(c.inset, c.picture.width(), c.picture.height()), c.target)
            << c.picture.width() << "x" << c.picture.height();
}

TEST_F(PictureFixture, PaintDrawsTheScaledPictureAndFillsTheRest)
{
    WriteBytes(Pics(QStringLiteral("wide.png")), Encoded(Solid(100, 50, Qt::red), "png"));
    QWidget owner;
    owner.resize(300, 300);
    QWidget frame(&owner);
    // The inset lies two pixels inside the frame, so it starts at (12, 22) and measures 200x200.
    // The 100x50 picture doubles to 200x100 and is drawn at 198x98. The frame is the owner's
    // child, so its position applies to the canvas unchanged.
    frame.setGeometry(10, 20, 204, 204);
    qvtest::ScriptedUi ui;
    CPicture picture;
    QImage canvas(300, 300, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    {
        // The block ends the painter before the canvas is read and before a second painter opens
        // on it; an image can have one active painter at a time.
        QPainter painter(&canvas);
        // With no picture loaded, Paint returns 0 and leaves the canvas as it was, which the white
        // pixel below confirms.
        EXPECT_EQ(picture.Paint(&owner, &painter, &frame), 0);
    }
    EXPECT_EQ(canvas.pixelColor(12, 22), QColor(Qt::white));
    picture.Load(&owner, Pics(QStringLiteral("wide.png")), &frame, nullptr, nullptr, 1);
    {
        QPainter painter(&canvas);
        EXPECT_EQ(picture.Paint(&owner, &painter, &frame), 1);
    }
    const QColor face = owner.palette().color(QPalette::Button);
    EXPECT_EQ(canvas.pixelColor(12, 22), QColor(Qt::red));
    // The last red column and row are 197 and 97 into the inset. One step further, at 198 or 98,
    // the rest of the inset has the owner's button colour.
    EXPECT_EQ(canvas.pixelColor(12 + 197, 22 + 97), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(12 + 198, 22), face);
    EXPECT_EQ(canvas.pixelColor(12, 22 + 98), face);
    EXPECT_EQ(canvas.pixelColor(11, 22), QColor(Qt::white)); // outside the inset
}

// The viewer on a map in a frame of a known size.
class MapViewerFixture : public PictureFixture
{
protected:
    // Marker coordinates are map pixels, and -1, -1 stands for no marker. The checks here are
    // ASSERTs in a helper, so a failure ends OpenMap but not the test that called it.
    void OpenMap(CPictureViewerDlg& dlg, int mapW, int mapH, int markerX, int markerY,
                 QRect frameRect = QRect(10, 40, 400, 300))
    {
        // A plain colour with a white line at each multiple of 100. PNG is lossless, so tests can
        // compare exact colours, provided they probe away from the lines.
        QImage map = Solid(mapW, mapH, QColor(40, 90, 160));
        {
            QPainter painter(&map);
            painter.setPen(Qt::white);
            for (int x = 0; x < mapW; x += 100)
                painter.drawLine(x, 0, x, mapH);
            for (int y = 0; y < mapH; y += 100)
                painter.drawLine(0, y, mapW, y);
        }
        WriteBytes(Pics(QStringLiteral("map.png")), Encoded(map, "png"));
        dlg.Setup(CPictureViewerDlg::kModeUserMap, QStringLiteral("<2>map.png"), markerX, markerY);
        // The frame is placed before the dialog takes its layout, so the size rules keep it.
        dlg.resize(frameRect.right() + 60, frameRect.bottom() + 120);
        dlg.GetDlgItem(CPictureViewerDlg::IDC_FRAME)->setGeometry(frameRect);
        ASSERT_TRUE(dlg.InitDialog());
        // The grabbed image is thrown away. Rendering the dialog makes it settle its layout and
        // paint once without being shown, and the next line then checks that the frame did not
        // move, since the tests use fixed coordinates.
        dlg.grab();
        ASSERT_EQ(dlg.GetDlgItem(CPictureViewerDlg::IDC_FRAME)->geometry(), frameRect);
    }
    static QScrollBar* Horz(CPictureViewerDlg& dlg)
    {
        return dlg.Item<QScrollBar>(CPictureViewerDlg::IDC_HSCROLL);
    }
    static QScrollBar* Vert(CPictureViewerDlg& dlg)
    {
        return dlg.Item<QScrollBar>(CPictureViewerDlg::IDC_VSCROLL);
    }
};

TEST_F(MapViewerFixture, OpensCentredOnTheMarkerWithTheCrossAtTheFrameCentre)
{
    qvtest::ScriptedUi ui;
    CPictureViewerDlg dlg;
    OpenMap(dlg, 2000, 1500, 500, 300);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("User Map"));
    // The visible inset is 4 pixels narrower than the frame, 396, so at the limit of 1604 the view
    // ends exactly at map column 2000.
    EXPECT_EQ(Horz(dlg)->maximum(), 2000 - 400 + 4);
    EXPECT_EQ(Vert(dlg)->maximum(), 1500 - 300 + 4);
    dlg.CenterOnMarker();
    // Half the frame size is taken from the marker: 500 - 200 = 300 across and 300 - 150 = 150
    // down.
    EXPECT_EQ(Horz(dlg)->value(), 300);
    EXPECT_EQ(Vert(dlg)->value(), 150);
    EXPECT_EQ(dlg.m_bFirstPaint, 0);

    const QImage shot = dlg.grab().toImage();
    qvtest::SaveScreenshot(&dlg, QStringLiteral("PictureViewerMapCross"));
    // Inset top-left (12, 42); the marker lands 200, 150 into it.
    EXPECT_EQ(shot.pixelColor(12 + 200, 42 + 150), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(12 + 200 + 10, 42 + 150 + 2), QColor(255, 200, 0));
    // Map point (530, 310), clear of both the cross and the grid lines, shows the plain map
    // colour.
    EXPECT_EQ(shot.pixelColor(12 + 200 + 30, 42 + 150 + 10), QColor(40, 90, 160));
    EXPECT_TRUE(ui.Done());
}

TEST_F(MapViewerFixture, CentringClampsToTheScrollLimits)
{
    // For the first marker 50 - 200 and 20 - 150 are negative and become 0. For the second, 1990 -
    // 200 = 1790 exceeds 1604 and gives 1603, and 1490 - 150 = 1340 exceeds 1204 and gives 1203.
    struct Case
    {
        QPoint marker, scroll;
    } cases[] = {
        {{50, 20}, {0, 0}}, // near the top-left: never negative
        {{1990, 1490}, {1603, 1203}}, // past the limit: the limit less one
    };
    for (const Case& c : cases) {
        qvtest::ScriptedUi ui;
        CPictureViewerDlg dlg;
        OpenMap(dlg, 2000, 1500, c.marker.x(), c.marker.y());
        dlg.CenterOnMarker();
        EXPECT_EQ(QPoint(Horz(dlg)->value(), Vert(dlg)->value()), c.scroll) << c.marker.x();
    }
}

TEST_F(MapViewerFixture, MarkerNearTheFrameEdgeDrawsACrossCutAtTheEdge)
{
    qvtest::ScriptedUi ui;
    CPictureViewerDlg dlg;
    OpenMap(dlg, 600, 500, 10, 100, QRect(10, 40, 400, 300));
    dlg.CenterOnMarker();
    ASSERT_EQ(Horz(dlg)->value(), 0);
    QImage canvas(dlg.size(), QImage::Format_RGB888);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        // Paints the picture alone onto a white canvas of the dialog's size, so any pixel drawn
        // outside the frame stands out.
        dlg.Picture().PaintCrop(&dlg, &painter, dlg.GetDlgItem(CPictureViewerDlg::IDC_FRAME));
    }
    const int py = 42 + 100 - Vert(dlg)->value();
    EXPECT_EQ(canvas.pixelColor(12 + 10 + 15, py), QColor(255, 0, 0));
    // The cross is centred at x = 22, and its left arm reaches the inset's first column, 12.
    // Column 9 lies just outside the frame, which starts at 10.
    EXPECT_EQ(canvas.pixelColor(12, py), QColor(255, 0, 0)); // the cut end at the left edge
    EXPECT_EQ(canvas.pixelColor(9, py), QColor(Qt::white)); // nothing left of the frame
}

TEST_F(MapViewerFixture, ScrollRequestsMoveByTheirSteps)
{
    // Horizontal limit 2000 - 400 + 4 = 1604; a page is 1604 / 5 = 320.
    struct Case
    {
        // A line step is 10 and results stay within 0 and 1604: 1600 + 10 stops at the limit, and
        // 100 - 320 stops at 0. The thumb value counts just for the two thumb codes; the
        // end-of-scroll row passes 5 and must not move.
        int start, code, thumb, expected;
    } cases[] = {
        {100, SB_LINEUP, 0, 90},
        {0, SB_LINEUP, 0, 0},
        {100, SB_LINEDOWN, 0, 110},
        {1604, SB_LINEDOWN, 0, 1604},
        {1600, SB_LINEDOWN, 0, 1604},
        {100, SB_PAGEDOWN, 0, 420},
        {500, SB_PAGEUP, 0, 180},
        {100, SB_PAGEUP, 0, 0},
        {700, SB_TOP, 0, 0},
        {700, SB_BOTTOM, 0, 1604},
        {700, SB_THUMBPOSITION, 777, 777},
        {700, SB_THUMBTRACK, 55, 55},
        {700, SB_ENDSCROLL, 5, 700},
    };
    qvtest::ScriptedUi ui;
    CPictureViewerDlg dlg;
    OpenMap(dlg, 2000, 1500, -1, -1);
    for (const Case& c : cases) {
        Horz(dlg)->setValue(c.start);
        dlg.OnScroll(Horz(dlg), c.code, c.thumb);
        EXPECT_EQ(Horz(dlg)->value(), c.expected) << c.start << " code " << c.code;
        // The bar and the picture's own offset must agree after each request, because the picture
        // is drawn from its offset.
        EXPECT_EQ(dlg.Picture().m_nScrollX, c.expected) << c.start << " code " << c.code;
    }
    Vert(dlg)->setValue(40);
    dlg.OnScroll(Vert(dlg), SB_LINEUP, 0);
    EXPECT_EQ(dlg.Picture().m_nScrollY, 30);
}

TEST_F(MapViewerFixture, DoubleClickMarksOnlyWellInsideTheFrame)
{
    qvtest::ScriptedUi ui;
    CPictureViewerDlg dlg;
    OpenMap(dlg, 2000, 1500, 500, 300);
    Horz(dlg)->setValue(300);
    Vert(dlg)->setValue(150);
    // Points are in dialog coordinates, with the frame's corner at (10, 40). This one is 50 pixels
    // down but 2 from the left edge, and the next is 2 from the top; being too close on either
    // axis is enough to leave the marker alone.
    dlg.OnDoubleClick(QPoint(10 + 2, 40 + 50));
    EXPECT_EQ(dlg.Picture().m_nMarkerX, 500);
    dlg.OnDoubleClick(QPoint(10 + 100, 40 + 2));
    EXPECT_EQ(dlg.Picture().m_nMarkerY, 300);
    dlg.OnDoubleClick(QPoint(10 + 10, 40 + 10));
    // A click 10 pixels into the frame counts as 6, and the scroll position is added to turn it
    // into a map pixel: 306 across and 156 down.
    EXPECT_EQ(dlg.Picture().m_nMarkerX, 6 + 300);
    EXPECT_EQ(dlg.Picture().m_nMarkerY, 6 + 150);

    // Beyond a small map's right edge nothing is marked.
    CPictureViewerDlg small;
    OpenMap(small, 100, 80, -1, -1);
    // isVisibleTo asks whether the bar would show if the dialog did, so it gives a useful answer
    // for a dialog that is not on screen.
    EXPECT_FALSE(Horz(small)->isVisibleTo(&small));
    small.OnDoubleClick(QPoint(10 + 150, 40 + 20));
    EXPECT_EQ(small.Picture().m_nMarkerX, -1);
    small.OnDoubleClick(QPoint(10 + 50, 40 + 20));
    EXPECT_EQ(small.Picture().m_nMarkerX, 46); // a hidden bar counts as position 0
}

TEST_F(MapViewerFixture, ClearThenOkHandsBackNoPathAndNoMarker)
{
    qvtest::ScriptedUi ui;
    CPictureViewerDlg dlg;
    OpenMap(dlg, 2000, 1500, 500, 300);
    // The button's caption tells whether a picture is held: Replace with one loaded, Add without.
    EXPECT_EQ(dlg.GetDlgItemText(CPictureViewerDlg::IDC_ADD), QStringLiteral("Replace"));
    EXPECT_EQ(dlg.GetDlgItemText(CPictureViewerDlg::IDC_PATH),
              QStringLiteral("<Quorvane's Pictures Directory>map.png"));
    dlg.OnClear();
    EXPECT_EQ(dlg.GetDlgItemText(CPictureViewerDlg::IDC_ADD), QStringLiteral("Add"));
    EXPECT_FALSE(dlg.GetDlgItem(CPictureViewerDlg::IDC_CLEAR)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItemText(CPictureViewerDlg::IDC_PATH).isEmpty());
    EXPECT_FALSE(Horz(dlg)->isVisibleTo(&dlg));
    // OnOK is called directly, with no modal loop running. It hands the result back through the
    // dialog's public fields, where an empty path and -1, -1 mean that nothing is chosen.
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(dlg.m_strPath, QString());
    EXPECT_EQ(dlg.m_nMarkerX, -1);
    EXPECT_EQ(dlg.m_nMarkerY, -1);
}

TEST_F(PictureFixture, PictureModeLoadsReplacesAndKeepsAnUnreadablePath)
{
    WriteBytes(Pics(QStringLiteral("joe.png")), Encoded(Solid(60, 90, Qt::darkGreen), "png"));
    {
        // The inner block ends this script and its dialog before the second script is set up.
        qvtest::ScriptedUi ui;
        ui.ExpectMessage(QStringLiteral("Error on file open"));
        CPictureViewerDlg dlg;
        dlg.Setup(CPictureViewerDlg::kModePicture, QStringLiteral("<2>gone.png"), -1, -1);
        ASSERT_TRUE(dlg.InitDialog());
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("User Picture"));
        EXPECT_EQ(dlg.GetDlgItemText(CPictureViewerDlg::IDC_ADD), QStringLiteral("Add"));
        EXPECT_FALSE(dlg.GetDlgItem(CPictureViewerDlg::IDC_HSCROLL)->isVisibleTo(&dlg));
        dlg.OnOK();
        // The path comes back just as it was given, short token included, so pressing OK while a
        // file is missing does not lose the record's link to it.
        EXPECT_EQ(dlg.m_strPath, QStringLiteral("<2>gone.png"));
        EXPECT_TRUE(ui.Done());
    }
    qvtest::ScriptedUi ui;
    // The answer to the file prompt is queued before OnAddReplace asks for it. It is a full path,
    // yet the path field below shows it with the token in place of the folder.
    ui.ExpectFileName(Pics(QStringLiteral("joe.png")));
    CPictureViewerDlg dlg;
    // A title set before Setup takes the place of the mode's default, User Picture, seen in the
    // first half.
    dlg.SetTitle(QStringLiteral("Photo of Bob"));
    dlg.Setup(CPictureViewerDlg::kModePicture, QString(), -1, -1);
    ASSERT_TRUE(dlg.InitDialog());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Photo of Bob"));
    dlg.OnAddReplace();
    EXPECT_EQ(dlg.Picture().IsLoaded(), 1);
    EXPECT_EQ(dlg.GetDlgItemText(CPictureViewerDlg::IDC_PATH),
              QStringLiteral("<Quorvane's Pictures Directory>joe.png"));
    EXPECT_EQ(dlg.GetDlgItemText(CPictureViewerDlg::IDC_ADD), QStringLiteral("Replace"));
    EXPECT_TRUE(dlg.GetDlgItem(CPictureViewerDlg::IDC_CLEAR)->isEnabled());
    qvtest::SaveScreenshot(&dlg, QStringLiteral("PictureViewerPhoto"));
    EXPECT_TRUE(ui.Done());
}

} // namespace
