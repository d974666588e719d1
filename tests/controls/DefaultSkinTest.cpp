/*
 * Points the program folder at the source tree's resources, then reads the skin through the same
 * loaders and controls the program uses. File and layout checks walk whole folders and ini
 * sections. The larger tests take rectangles by key from the layout, put controls there and load
 * their pictures, gathering results in flags or checking them on the spot. Simulated cameras and
 * animations run on Qt's event loop, so those tests pump events under a time limit before they
 * judge the result. The program path, skin name and simulated site are shared by the whole process
 * and have to be set before use.
 */
#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "controls/CheckableGroupBox.h"
#include "controls/ColorStatic.h"
#include "controls/EditColor.h"
#include "controls/GifImage.h"
#include "controls/ImageTabCtrl.h"
#include "controls/LoadingDlg.h"
#include "controls/MyBitmapStatic.h"
#include "controls/MyFourButton.h"
#include "controls/MySliderButton.h"
#include "controls/MyTreeCtrl.h"
#include "controls/MyTwoButton.h"
#include "controls/ReportCtrl.h"
#include "controls/Skin.h"
#include "controls/SkinBitmap.h"
#include "controls/SkinLayout.h"
#include "controls/StaticVideoWnd.h"
#include "controls/StrWnd.h"
#include "controls/VideoCellView.h"
#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimSite.h"
#include "support/SourceTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// The default skin as the repository holds it: every picture loads, every
// layout value is a rectangle, and a console built from it by the windows'
// own rules finds every file it names. With QV_SCREENSHOT_DIR set the
// console, a settings dialog and the loading window are saved as PNG files.

namespace {
const QString kResources = SourceTree::Path(QStringLiteral("resources"));

class DefaultSkin : public ::testing::Test {
protected:
    // Both settings are global to the process. The skin name is set for each test, so a name
    // chosen by an earlier one has no effect here.
    void SetUp() override {
        CProgramFolder::SetPath(kResources);
        CSkin::SetName(CSkin::kDefaultName);
    }
    // Clearing the path keeps later tests in the same process from resolving their files in the
    // source tree.
    void TearDown() override { CProgramFolder::SetPath(QString()); }

    // Does nothing unless the variable is set, so ordinary runs write no files. The folder has to
    // exist already, because saving a pixmap does not create it.
    static void SaveShot(QWidget* widget, const QString& name) {
        const QString folder = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            widget->grab().save(QDir(folder).filePath(name));
    }
};

// Looks up a layout key and packs the four numbers into a QRect. Callers name VIDEO_WND for window
// areas such as logopos and leave the section out for button keys.
QRect Rect(const QString& key, const QString& section = QString()) {
    int x, y, w, h;
    ReadSkinRect(CSkin::LayoutFile(), key, &x, &y, &w, &h, section);
    return QRect(x, y, w, h);
}

QString Skin(const QString& file) { return QStringLiteral("Skin//%1//%2").arg(CSkin::Name(), file); }
} // namespace

TEST_F(DefaultSkin, EveryPictureAndSoundReads) {
    const QDir folder(CSkin::Folder());
    const QStringList files = folder.entryList(QDir::Files);
    // A wrong or empty folder gives an empty list, and the loop below would then pass without
    // checking anything. Hence a hard stop here.
    ASSERT_GT(files.size(), 400);
    for (const QString& file : files) {
        // Names in the skin mix .bmp and .BMP, so the suffix is lowered before it is compared.
        // Files with other suffixes, such as the ini files, are passed over.
        const QString suffix = QFileInfo(file).suffix().toLower();
        if (suffix == "bmp" || suffix == "ico")
            EXPECT_FALSE(CSkinBitmap::Load(folder.filePath(file)).isNull()) << file.toStdString();
        else if (suffix == "gif") {
            CGifImage gif;
            EXPECT_TRUE(gif.Load(folder.filePath(file))) << file.toStdString();
            // A GIF that decodes to a single frame would load but show no motion, so more than one
            // is required.
            EXPECT_GT(gif.FrameCount(), 1) << file.toStdString();
        }
    }
    for (const char* sound : {"alert.wav", "alert1.wav", "alert2.wav", "alert3.wav", "alert4.wav", "alert5.wav",
                              "alert6.wav", "cap.wav"}) {
        QFile wav(CProgramFolder::File(sound));
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << sound;
        // A WAV file starts with "RIFF", a four-byte size and "WAVE", which makes 12 bytes. A
        // shorter file fails the second half of the check.
        const QByteArray header = wav.read(12);
        EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE")) << sound;
    }
}

TEST_F(DefaultSkin, LayoutValuesAreRectanglesOnTheDesignScreen) {
    for (const QString& file : {QStringLiteral("facepic.ini"), QStringLiteral("facepic_pana.ini")}) {
        const CIniFile layout(CSkin::File(file));
        for (const QString& section : {QStringLiteral("VIDEO_WND"), QStringLiteral("BUTTONINFO")}) {
            const auto entries = layout.Entries(section);
            EXPECT_GT(entries.size(), 10u);
            // Colour keys hold no rectangle and are skipped. m_morewnd is skipped too, since its
            // full text is compared after the loop.
            for (const auto& [key, value] : entries) {
                if (key == "m_morewnd" || key.endsWith("color") || key == "thumbnailbutton")
                    continue;
                const auto r = ParseSkinNumbers(value, 4);
                // The numbers are x, y, width and height. An entry of 1000,10,24,20 just fits,
                // since 1000 + 24 = 1024; a width of 25 would fail.
                EXPECT_TRUE(r[2] > 0 && r[3] > 0 && r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= 1024 && r[1] + r[3] <= 768)
                    << file.toStdString() << " " << key.toStdString() << "=" << value.toStdString();
            }
        }
        EXPECT_EQ(layout.GetString("VIDEO_WND", "m_morewnd"), "25,36,49,64");
        // The fallback "0,0,0" differs from the expected colour, so a missing key cannot pass
        // unnoticed.
        EXPECT_EQ(ReadSkinTextColor(CSkin::File(file), "time_txt_color", "0,0,0"), QColor(216, 226, 236));
        EXPECT_EQ(layout.GetString("TOOLTIP", "relayin16"), "报警输入16");
    }
}

namespace {
// A preview cell: a video surface under a label strip with the cell's icons.
class Cell : public QWidget, public IVideoCellView {
public:
    // The icons are heap children that the QWidget base deletes. Their order in the table is their
    // order from left to right in the strip.
    Cell(QWidget* parent, const QString& caption, bool alarm) : QWidget(parent), m_caption(caption), m_surface(this) {
        m_surface.SetCell(this);
        const char* icons[] = {alarm ? "alarm_on.bmp" : "alarm_off.bmp", "audioen_on.bmp", "mic.BMP",
                               "serverrecord_off.bmp", "record_on.BMP"};
        for (const char* icon : icons) {
            auto* picture = new CMyBitmapStatic(this);
            // After one failure the remaining icons are not loaded, and the flag stays false for
            // the test to read. Zero sizes are passed, and resizeEvent places each icon by the
            // size the control then reports.
            loaded = loaded && picture->SetBitmap(Skin(icon), 0, 0);
            m_icons.push_back(picture);
        }
    }
    // Fixed answers to the view interface given to the surface through SetCell. The cell claims to
    // show a stream from the start, although the streams are opened later, after the console is
    // shown.
    bool IsShowingStream() const override { return true; }
    QString SurfaceCaption() const override { return QString(); }
    CStaticVideoWnd* Surface() { return &m_surface; }
    bool loaded = true;

protected:
    // The surface leaves the 18-pixel strip on top and one pixel on the other sides, so the frame
    // drawn by paintEvent stays visible. Icons are placed from the right end, last one first: in a
    // 200-pixel cell with 16-pixel icons they start at 176, 156, 136 and so on.
    void resizeEvent(QResizeEvent*) override {
        const int strip = 18;
        m_surface.setGeometry(1, strip, width() - 2, height() - strip - 1);
        int x = width() - 4;
        for (auto it = m_icons.rbegin(); it != m_icons.rend(); ++it) {
            x -= (*it)->width() + 4;
            (*it)->MoveTo(x, (strip - (*it)->height()) / 2);
        }
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(57, 65, 99));
        painter.setPen(m_selected ? QColor(0, 255, 255) : QColor(66, 66, 66));
        // drawRect paints one pixel beyond the given width and height, so the rectangle is shrunk
        // by one to keep the right and bottom edges inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(Qt::white);
        painter.drawText(QRect(6, 0, width() - 100, 18), Qt::AlignVCenter, m_caption);
    }

public:
    // A plain field that triggers no repaint. The test sets it before the console is first shown.
    bool m_selected = false;

private:
    QString m_caption;
    // A member that also has this cell as its parent. Members are destroyed before the QWidget
    // base, so the surface has left the child list by the time the base deletes the remaining
    // children.
    CStaticVideoWnd m_surface;
    std::vector<CMyBitmapStatic*> m_icons;
};

// The main window's background, stretched over it.
class Console : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is read again on each paint, so a load failure would show as a bare
        // background and not as a test failure.
        painter.drawImage(rect(), CSkinBitmap::Load(Skin("background.bmp")));
    }
};

// A panel that paints its face picture stretched over itself.
class Face : public QWidget {
public:
    Face(QWidget* parent, const QString& face) : QWidget(parent), m_face(face) {}

protected:
    // The panel's current size goes to the loader as well as to drawImage, so the face follows the
    // panel when the layout gives it another rectangle.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), CSkinBitmap::Load(Skin(m_face), width(), height()));
    }

private:
    QString m_face;
};

// Creates buttons, places them by layout key and keeps them alive. A builder has to be declared
// after the parent widget: it is then destroyed first and its buttons leave the parent, which
// would otherwise delete them a second time.
struct Builder {
    // Stays false after one failed load. The helpers call LoadBitmaps before testing this flag, so
    // a failure does not keep later buttons from loading their pictures.
    bool allLoaded = true;
    std::vector<std::unique_ptr<QWidget>> keys;

    // Derives the file names from the base: "TvWall_tra" gives TvWall_tra.BMP, TvWall_tra_push.BMP
    // and TvWall_tra_dis.BMP, with the third picture slot left empty. The returned pointer does
    // not own the button, and it stays valid while the vector grows because the button lives on
    // the heap.
    CMyFourButton* Four(QWidget* parent, const QString& key, const QString& base, const QString& section = {}) {
        auto button = std::make_unique<CMyFourButton>();
        button->Create(0, parent, nullptr);
        const QRect at = Rect(key, section);
        allLoaded = button->LoadBitmaps(Skin(base + ".BMP"), Skin(base + "_push.BMP"), QString(),
                                        Skin(base + "_dis.BMP"), at.width(), at.height()) && allLoaded;
        button->MoveTo(at.x(), at.y());
        keys.push_back(std::move(button));
        return static_cast<CMyFourButton*>(keys.back().get());
    }
    // A key of a panel: its rectangle is in the panel's own design coordinates.
    CMyFourButton* PanelFour(QWidget* panel, const QString& key, const QStringList& files) {
        auto button = std::make_unique<CMyFourButton>();
        button->Create(0, panel, nullptr);
        const QRect at = Rect(key);
        allLoaded = button->LoadBitmaps(Skin(files[0]), Skin(files[1]), QString(), Skin(files[2]), at.width(),
                                        at.height()) && allLoaded;
        button->MoveTo(at.x(), at.y());
        keys.push_back(std::move(button));
        return static_cast<CMyFourButton*>(keys.back().get());
    }
    // With ownSize the layout rectangle gives just the position and zeros are passed as the size.
    // The file list is ordered normal, pushed, disabled, as Keyset returns it.
    CMyTwoButton* PanelTwo(QWidget* panel, const QString& key, const QStringList& files, bool ownSize = false) {
        auto button = std::make_unique<CMyTwoButton>();
        button->Create(0, panel, nullptr);
        const QRect at = Rect(key);
        allLoaded = button->LoadBitmaps(Skin(files[0]), Skin(files[1]), QString(), Skin(files[2]),
                                        ownSize ? 0 : at.width(), ownSize ? 0 : at.height()) && allLoaded;
        button->MoveTo(at.x(), at.y());
        keys.push_back(std::move(button));
        return static_cast<CMyTwoButton*>(keys.back().get());
    }
};

QStringList Keyset(const QString& base) { return {base + ".BMP", base + "_push.BMP", base + "_dis.BMP"}; }

// The label belongs to its parent, so callers may ignore the result. The font is set in pixels,
// not points, so that text keeps its proportion to layout rectangles whatever the screen's DPI.
CColorStatic* Static(QWidget* parent, const QString& text, const QRect& at, const QColor& back, const QColor& fore,
                     int pixels, bool bold = false) {
    auto* label = new CColorStatic(parent);
    label->setText(text);
    label->setGeometry(at);
    label->SetBkColor(back);
    label->SetTextColor(fore);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// Describes the two servers that the feeds table and the open records further down connect to.
// Server names, addresses, port, login and channel numbers appear in both places and have to be
// changed together.
const char* kShowcaseSite = "[Site]\r\nConnectTime=50\r\nLinkTime=10\r\nFrameRate=12\r\n"
                            "[Server1]\r\nName=Gate\r\nAddress=10.1.0.5\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\n"
                            "Channels=2\r\nThermalChannels=1\r\nDeviceType=2\r\nPersonInterval=400\r\nWalkTime=3000\r\n"
                            "[Server2]\r\nName=Hall\r\nAddress=10.1.0.6\r\nPort=5050\r\nUser=admin\r\nPassword=pw\r\n"
                            "Channels=4\r\n";
} // namespace

TEST_F(DefaultSkin, AConsoleBuiltFromTheSkinFindsEveryPicture) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    Console console;
    // The console takes the whole primary screen, so the sizes computed from the screen width
    // below belong to the same area as the layout rectangles.
    console.resize(screen);
    Builder build;

    // header: logo, title, module tiles, window keys, clock and counters
    auto* logo = new CMyBitmapStatic(&console);
    const QRect logoAt = Rect("logopos", "VIDEO_WND");
    EXPECT_TRUE(logo->SetBitmap(Skin("logo.bmp"), logoAt.width(), logoAt.height()));
    logo->MoveTo(logoAt.x(), logoAt.y());
    auto* title = new QLabel(&console);
    title->setGeometry(Rect("titlepos", "VIDEO_WND"));
    title->setScaledContents(true);
    title->setPixmap(QPixmap::fromImage(CSkinBitmap::Load(Skin("title.bmp"))));
    const std::pair<const char*, const char*> tiles[] = {
        {"alarminfo", "alarm"}, {"queryinfo", "query"}, {"loopview", "loopview"}, {"emap", "emap"}};
    for (const auto& [key, base] : tiles)
        build.Four(&console, key, base);
    build.Four(&console, "tvwall", "TvWall_tra");
    build.Four(&console, "onview", "OnView_en")->SetChecked(true);
    // Here the layout key and the picture base are the same word. The other header buttons need
    // both names.
    for (const char* key : {"menu", "minimize", "maxmize", "close"})
        build.Four(&console, key, key)->setEnabled(QString(key) != "maxmize");

    const QString layoutFile = CSkin::LayoutFile();
    // One background colour is shared by the clock, the date and the counters. The last argument
    // is the fallback for a missing key.
    const QColor band = ReadSkinTextColor(layoutFile, "time_date_bk_color", "1,56,90");
    const QRect timeAt = Rect("timepos", "VIDEO_WND");
    const QRect dateAt = Rect("datepos", "VIDEO_WND");
    auto* time = Static(&console, "09:41:27", timeAt, band, ReadSkinTextColor(layoutFile, "time_txt_color", "255,255,255"),
                        timeAt.height() / 2, true);
    time->SetBoldFont(true);
    time->setAlignment(Qt::AlignCenter);
    Static(&console, "2024-03-18  星期一", dateAt, band, ReadSkinTextColor(layoutFile, "date_txt_color", "255,255,255"),
           dateAt.height() * 3 / 4)
        ->setAlignment(Qt::AlignCenter);
    const QRect onview = Rect("onview");
    // The counters have no layout keys, so they are placed relative to their neighbours: 10 pixels
    // right of onview and from 37 pixels above the date. With the date at y = 50 the rows start at
    // 13, 38 and 63.
    const int left = onview.x() + onview.width() + 10, top = dateAt.y() - 37, column = dateAt.width() - 10;
    const std::pair<const char*, const char*> counters[] = {{"总人数:", "1286"}, {"温度异常人数:", "3"}, {"温度正常人数:", "1283"}};
    // Scales a 12-pixel font from the 1024-wide design and rounds it: a 1920-wide screen gives
    // 22.5 + 0.5, so 23 pixels.
    const int counterFont = static_cast<int>(screen.width() * 12.0f / 1024 + 0.5f);
    for (int i = 0; i < 3; ++i) {
        Static(&console, counters[i].first, QRect(left, top + 25 * i, column, dateAt.height()), band,
               QColor(120, 138, 160), counterFont);
        Static(&console, counters[i].second, QRect(left + column, top + 25 * i, column, dateAt.height()), band,
               i == 1 ? QColor(240, 84, 84) : QColor(216, 226, 236), counterFont, true);
    }

    // side: the tab and the PTZ panel in the tree's place
    auto* tabs = new CImageTabCtrl(&console);
    const QRect tabAt = Rect("tabpos", "VIDEO_WND");
    // Both tabs have to exist before SetTabImages can address them by index. They carry no text,
    // since the pictures hold the captions.
    tabs->addTab(QString());
    tabs->addTab(QString());
    tabs->SetTabImages(0, Skin("tabdevlist_normal.bmp"), Skin("tabdevlist_press.bmp"));
    tabs->SetTabImages(1, Skin("tabthumbnail_normal.bmp"), Skin("tabthumbnail_sel.bmp"));
    // Two tabs share the width with 4 pixels less each: a 240-pixel bar gives 116 per tab and
    // leaves 8 over.
    tabs->SetItemSize(QSize(tabAt.width() / 2 - 4, tabAt.height()));
    tabs->setGeometry(tabAt);
    tabs->setCurrentIndex(0);

    // The panel is the parent of the keys below, so their rectangles count from its top left
    // corner and not from the console's.
    auto* ptz = new Face(&console, "ptzctrlface.bmp");
    ptz->setGeometry(Rect("treepos", "VIDEO_WND"));
    const std::pair<const char*, const char*> ptzKeys[] = {
        {"ptz_left", "ptzleft"}, {"ptz_right", "ptzright"}, {"ptz_up", "ptzup"}, {"ptz_down", "ptzdown"},
        {"ptz_leftup", "ptzleftup"}, {"ptz_leftdown", "ptzleftdown"}, {"ptz_rightup", "ptzrightup"},
        {"ptz_rightdown", "ptzrightdown"}, {"ptz_auto", "ptzauto"}, {"ptz_iris_add", "ptzirisadd"},
        {"ptz_iris_sub", "ptzirissub"}, {"ptz_focus_add", "ptzfocusadd"}, {"ptz_focus_sub", "ptzfocussub"},
        {"ptz_zoom_add", "ptzzoomadd"}, {"ptz_zoom_sub", "ptzzoomsub"}, {"ptz_call", "ptzcall"},
        {"ptz_preset", "ptzpreset"}, {"ptz_devopen", "ptzdevopen"}, {"ptz_devclose", "ptzdevclose"},
        {"ptz_setaddr", "setaddr"}, {"ptz_getaddr", "getaddr"}};
    for (const auto& [key, base] : ptzKeys)
        build.PanelFour(ptz, key, Keyset(base));
    // These two keys do not follow the naming that Keyset builds: the file ending in _on goes into
    // the first slot, so the names are written out.
    build.PanelFour(ptz, "ptz_cyclestart", {"ptz_setting_call_on.BMP", "ptz_setting_call.BMP", "ptz_setting_call_dis.BMP"});
    build.PanelFour(ptz, "ptz_callcycle", {"ptz_loop_call_on.BMP", "ptz_loop_call_push.BMP", "ptz_loop_call_dis.BMP"})
        ->SetChecked(true);
    for (int i = 1; i <= 4; ++i)
        build.PanelTwo(ptz, QString("relay%1").arg(i),
                       {QString("relay%1.bmp").arg(i), QString("relay%1_push.bmp").arg(i), QString("relay%1_dis.BMP").arg(i)})
            ->SetOn(i == 2);
    // All sixteen inputs share one set of pictures and differ in their layout key.
    // replaceInStrings edits the temporary list in place, turning localrelay_push.BMP into
    // localrelay_on.BMP, and the list lives until the call ends.
    for (int i = 1; i <= 16; ++i)
        build.PanelTwo(ptz, QString("relayin%1").arg(i), Keyset("localrelay").replaceInStrings("_push", "_on"))
            ->SetOn(i == 3 || i == 11);
    // The outputs keep the size of their pictures, so the layout supplies just the position.
    for (int i = 1; i <= 8; ++i)
        build.PanelTwo(ptz, QString("localrelay%1").arg(i), Keyset("localout").replaceInStrings("_push", "_on"), true)
            ->SetOn(i == 1);
    // Unlike the labels, the slider gets its parent in Create and not in the constructor. Its load
    // result is checked directly because the builder does not handle it.
    auto* speed = new CMySliderButton;
    speed->Create(442, ptz);
    const QRect speedAt = Rect("ptz_speed");
    EXPECT_TRUE(speed->LoadBitmaps(Skin("ptzspeed_line.BMP"), Skin("ptzspeed_blue.BMP"), QString(), speedAt.width(),
                                   speedAt.height()));
    speed->MoveTo(speedAt.x(), speedAt.y());
    speed->SetPos(6);
    for (const auto& [key, text] : {std::pair{"ptz_preno", "1"}, std::pair{"ptz_devno", "1"}, std::pair{"ptz_camerano", "12"}}) {
        auto* edit = new QLineEdit(text, ptz);
        edit->setGeometry(Rect(key));
        edit->setStyleSheet("QLineEdit { background: rgb(0,55,89); color: white; border: 1px solid rgb(44,60,78);"
                            " border-radius: 3px; padding-left: 4px; }");
    }
    // The same three variables serve both colours, so each read has to be used before the next one
    // overwrites them.
    int r, g, b;
    ReadSkinColor(layoutFile, "camdesctextcolor", &r, &g, &b);
    Static(ptz, "摄像机描述:", Rect("camdesctext"), QColor(r, g, b), Qt::white, 12);
    auto* description = new CEditColor(ptz);
    description->setGeometry(Rect("camdesc"));
    ReadSkinColor(layoutFile, "camdesccolor", &r, &g, &b);
    description->SetBkColor(QColor(r, g, b));
    description->SetTextColor(Qt::white);
    description->setFrameShape(QFrame::NoFrame);
    description->setPlainText("北门通道 热成像 1 号\n体温筛查 阈值 37.3°C");

    // the video area: four cells the simulated cameras draw into
    QTemporaryDir siteFolder;
    QFile site(siteFolder.filePath("site.ini"));
    ASSERT_TRUE(site.open(QIODevice::WriteOnly));
    site.write(kShowcaseSite);
    // Closing flushes the buffered text. Without it the simulator could read an empty or partial
    // file.
    site.close();
    CSimSite::Instance().Load(site.fileName());
    const QRect video = Rect("videownd", "VIDEO_WND");
    const std::tuple<const char*, const char*, int, bool> feeds[] = {
        {"北门 红外", "10.1.0.5", 1, true}, {"北门 可见光", "10.1.0.5", 0, false},
        {"大厅 通道1", "10.1.0.6", 0, false}, {"大厅 通道2", "10.1.0.6", 1, false}};
    std::vector<Cell*> cells;
    std::vector<int> streams;
    for (int i = 0; i < 4; ++i) {
        const auto& [caption, address, channel, alarm] = feeds[i];
        auto* cell = new Cell(&console, caption, alarm);
        EXPECT_TRUE(cell->loaded);
        // Lays the cells out two by two, with i % 2 as the column and i / 2 as the row. In an 800
        // by 600 area cell 3 starts at (400, 300) and measures 398 by 298, leaving a 2-pixel gap.
        cell->setGeometry(video.x() + (i % 2) * video.width() / 2, video.y() + (i / 2) * video.height() / 2,
                          video.width() / 2 - 2, video.height() / 2 - 2);
        cell->m_selected = i == 0;
        cells.push_back(cell);
    }
    // The console is shown before the streams start, so the surfaces are laid out and visible when
    // their pointers are handed over.
    console.show();
    for (int i = 0; i < 4; ++i) {
        RAVEL_OPEN_RECORD record;
        // The choice of server relies on the order of the feeds table: the first two rows are
        // Gate, the last two Hall. The surfaces given here have to outlive the streams.
        record.serverName = i < 2 ? "Gate" : "Hall";
        record.user = "admin";
        record.password = "pw";
        record.mode = 3;
        record.channel = static_cast<uint8_t>(std::get<2>(feeds[i]));
        record.surface = cells[i]->Surface();
        streams.push_back(RAVEL_ClientStart(std::get<1>(feeds[i]), &record, 5050, 0));
    }

    // bottom toolbar and the real-time alarm list
    const std::pair<const char*, const char*> bottom[] = {
        {"mode_1", "mode1"}, {"mode_4", "mode4"}, {"mode_6", "mode6"}, {"mode_8", "mode8"}, {"mode_9", "mode9"},
        {"mode_16", "mode16"}, {"morewnd", "morewnd"}, {"mode_full", "modefull"}, {"pageleft", "page_left"},
        {"pageright", "page_right"}, {"dislink", "dislink"}, {"capbmp", "capbmp"}, {"localrecv", "localrecv"},
        {"remoterecv", "remoterecv"}, {"audioplay", "audio"}, {"talkplay", "talk"}, {"cleanalarm", "cleanalarm"}};
    // Key and picture base differ for several entries, such as audioplay with audio, so the table
    // pairs them. The button named pageright is disabled and two others are checked, which puts
    // all three states on the toolbar.
    for (const auto& [key, base] : bottom) {
        CMyFourButton* key4 = build.Four(&console, key, base);
        key4->SetChecked(QString(key) == "mode_4" || QString(key) == "localrecv");
        key4->setEnabled(QString(key) != "pageright");
    }
    // This button has no disabled picture, so Builder::Four, which asks for one, would record a
    // failure.
    auto* threshold = new CMyFourButton;
    threshold->Create(519, &console, nullptr);
    const QRect thresholdAt = Rect("alarmthreshold");
    EXPECT_TRUE(threshold->LoadBitmaps(Skin("alarmthreshold.BMP"), Skin("alarmthreshold_push.BMP"), QString(), QString(),
                                       thresholdAt.width(), thresholdAt.height()));
    threshold->MoveTo(thresholdAt.x(), thresholdAt.y());

    auto* alarms = new CReportCtrl(&console);
    alarms->setGeometry(Rect("actualtimealarm"));
    alarms->setStyleSheet("QTreeWidget { background: rgb(12,18,25); color: rgb(216,226,236); border: 1px solid "
                          "rgb(44,60,78); } QHeaderView { background: rgb(25,35,47); } QHeaderView::section { background: rgb(25,35,47); color: rgb(120,138,160);"
                          " border: none; border-right: 1px solid rgb(44,60,78); padding: 2px 6px; }");
    const char* headings[] = {"时间", "设备", "类型", "温度"};
    const int widths[] = {150, 220, 160, 120};
    // Multiplying before dividing keeps the precision: 150 on a 1920-wide screen gives 281,
    // whereas 1920 / 1024 alone would truncate to 1.
    for (int i = 0; i < 4; ++i)
        alarms->InsertColumn(i, headings[i], CReportCtrl::LVCFMT_LEFT, widths[i] * screen.width() / 1024);
    const char* rows[][4] = {{"2024-03-18 09:40:12", "北门 热成像", "体温异常", "37.9"},
                             {"2024-03-18 09:38:55", "大厅 通道2", "移动侦测", "0"},
                             {"2024-03-18 09:41:02", "北门 热成像", "体温异常", "38.4"}};
    for (const auto& row : rows) {
        // The returned index addresses the row for its other cells. Sorting waits until all rows
        // are filled, because it may move them and make the indexes stale.
        const int item = alarms->InsertItem(alarms->GetItemCount(), row[0]);
        for (int c = 1; c < 4; ++c)
            alarms->SetItemText(item, c, row[c]);
    }
    // The rows were inserted out of time order. Their timestamps have a fixed width, so comparing
    // them as text also orders them by time.
    alarms->SortItems(0, false);
    alarms->show();

    QElapsedTimer waited;
    waited.start();
    // A cell counts as drawn once the pixel halfway across and a third of the way down its surface
    // is no longer pure black. One black cell is enough to keep waiting.
    const auto framed = [&] {
        for (Cell* cell : cells)
            if (cell->Surface()->grab().toImage().pixelColor(cell->Surface()->width() / 2, cell->Surface()->height() / 3) ==
                QColor(Qt::black))
                return false;
        return true;
    };
    // The 50 milliseconds limit one pass of event handling. After 8 seconds the loop gives up, so
    // a camera that sends nothing fails the check below and does not hang the test.
    while (!framed() && waited.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 10; ++i) // let the pictures move a little
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(framed());
    SaveShot(&console, "console.png");
    // Streams are stopped before the library is cleaned up and the site unloaded, and all of it
    // happens while the cells they draw into still exist. The checks above are EXPECTs, so a
    // failed one does not skip this.
    for (const int stream : streams)
        RAVEL_ClientStop(stream);
    RAVEL_ClientCleanup();
    CSimSite::Instance().Unload();
    EXPECT_TRUE(build.allLoaded);
}

TEST_F(DefaultSkin, ADialogOfTheSmallControls) {
    QWidget dialog;
    dialog.resize(640, 420);
    dialog.setStyleSheet("QWidget#dialog { background: rgb(18,26,35); } QLabel, QCheckBox, QRadioButton, QGroupBox "
                         "{ color: rgb(216,226,236); } QGroupBox { border: 1px solid rgb(44,60,78); border-radius: 6px;"
                         " margin-top: 10px; } QLineEdit { background: rgb(12,18,25); color: rgb(216,226,236); "
                         "border: 1px solid rgb(44,60,78); border-radius: 3px; padding: 2px 4px; } "
                         "QLineEdit:disabled { color: rgb(64,78,96); }");
    // The background rule in the style sheet selects a widget by this name; without it the dialog
    // would keep its default background.
    dialog.setObjectName("dialog");

    auto* tree = new CMyTreeCtrl(&dialog);
    tree->setGeometry(12, 12, 220, 396);
    EXPECT_TRUE(tree->SetBackgroundPicture(CSkin::File("treeback.bmp")));
    auto* root = new QTreeWidgetItem(tree, QStringList("设备列表"));
    const char* servers[] = {"北门测温", "大厅", "东门"};
    for (const char* server : servers) {
        auto* item = new QTreeWidgetItem(root, QStringList(server));
        for (int c = 1; c <= 2; ++c)
            new QTreeWidgetItem(item, QStringList(QString("通道%1").arg(c)));
    }
    tree->expandItem(root);
    tree->expandItem(root->child(0));
    // Selects the first channel of the first server. Its branch was expanded just above, so the
    // selected row is visible in the picture.
    tree->setCurrentItem(root->child(0)->child(0));
    tree->setFrameShape(QFrame::NoFrame);

    auto* banner = new CStrWnd(&dialog);
    banner->setGeometry(248, 12, 380, 26);
    banner->SetText("体温正常 36.6°C  请通行");

    auto* mail = new CCheckableGroupBox("邮件报警", &dialog);
    mail->setGeometry(248, 52, 380, 110);
    mail->SetTitleStyle(CCheckableGroupBox::BS_AUTOCHECKBOX);
    // The edits are children of the dialog, not of the group box, and merely lie inside its
    // rectangle: they span y 80 to 138 in a box from 52 to 162. SetCheck is called once they
    // exist.
    auto* server = new QLineEdit("smtp.example.com", &dialog);
    server->setGeometry(264, 80, 200, 24);
    auto* port = new QLineEdit("25", &dialog);
    port->setGeometry(472, 80, 60, 24);
    auto* receiver = new QLineEdit("security@example.com", &dialog);
    receiver->setGeometry(264, 114, 268, 24);
    mail->SetCheck(1);

    auto* sms = new CCheckableGroupBox("短信报警", &dialog);
    sms->setGeometry(248, 172, 380, 64);
    sms->SetTitleStyle(CCheckableGroupBox::BS_AUTOCHECKBOX);
    auto* phone = new QLineEdit("13800000000", &dialog);
    phone->setGeometry(264, 200, 200, 24);
    // The counterpart of the mail group, left unchecked, so both states of the title check box
    // appear in one picture.
    sms->SetCheck(0);

    auto* slider = new CMySliderButton;
    slider->Create(442, &dialog);
    EXPECT_TRUE(slider->LoadBitmaps(CSkin::File("ptzspeed_line.BMP"), CSkin::File("ptzspeed_blue.BMP"), QString(), 260, 14));
    slider->SetPos(7);

    Builder build;
    auto* keys = new Face(&dialog, "VKEYBK.bmp");
    keys->setGeometry(264, 262, 347, 157);
    slider->MoveTo(264, 244);
    // Seven keys, 44 wide, are placed 47 apart from x = 14. The last one ends at 14 + 6 * 47 + 44
    // = 340, inside the 347-pixel panel.
    int x = 14;
    for (const char* base : {"mtxnum1", "mtxnum2", "mtxnum3", "mtxdel", "mtxenter", "mtxrun", "mtxhold"}) {
        auto* key = new CMyFourButton;
        key->Create(0, keys, nullptr);
        const QString b(base);
        // The number keys have .bmp files for the normal and pushed pictures and the other keys
        // .BMP, while the disabled picture is .BMP for both kinds.
        const QString ext = b.startsWith("mtxnum") ? ".bmp" : ".BMP";
        EXPECT_TRUE(key->LoadBitmaps(CSkin::File(b + ext), CSkin::File(b + "_push" + ext), QString(),
                                     CSkin::File(b + "_dis.BMP"), 44, 34));
        key->MoveTo(x, 36);
        key->SetChecked(b == "mtxnum2");
        x += 47;
    }
    auto* status = new CColorStatic(keys);
    status->setGeometry(14, 90, 319, 30);
    status->SetBkColor(QColor(12, 18, 25));
    status->SetTextColor(QColor(38, 198, 218));
    status->setText("  监视器 3  ←  摄像机 12");
    dialog.show();
    // Lets Qt deliver the pending show, layout and paint events before the picture is taken.
    QCoreApplication::processEvents();
    SaveShot(&dialog, "controls.png");
}

TEST_F(DefaultSkin, TheLoadingWindowPlaysTheSkinsAnimation) {
    for (const int language : {0, 1}) {
        CLoadingDlg loading(language);
        EXPECT_EQ(loading.size(), QSize(360, 150));
        EXPECT_GT(loading.Animation().FrameCount(), 8);
        loading.show();
        QElapsedTimer waited;
        waited.start();
        // The animation advances while events are handled, so the loop pumps them until six frames
        // are drawn or 3 seconds have passed. Running out of time fails the check that follows.
        while (loading.FramesDrawn() < 6 && waited.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_GE(loading.FramesDrawn(), 6);
        SaveShot(&loading, language ? "loading_en.png" : "loading.png");
    }
}
