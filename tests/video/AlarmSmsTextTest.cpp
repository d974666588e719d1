#include "ChannelFixture.h"

#include "video/AlarmSmsText.h"
#include "video/ChannelEventSettings.h"

#include "common/Lang.h"
#include "common/TextCodec.h"

#include <QCoreApplication>

namespace {
const SYSTEMTIME kTime = {2024, 3, 5, 7, 9, 5, 4, 0};

ChannelEventSettings Templates() {
    ChannelEventSettings s;
    s.serverName = QStringLiteral("Gate");
    s.cameraName = QStringLiteral("Cam1");
    s.motionSmsText = QStringLiteral("#3 #4 #5;");
    s.lossSmsText = QStringLiteral("[#4@#2]");
    s.coverSmsText = QStringLiteral("{#4}");
    s.inputSmsText = QStringLiteral("<#4 to #1>");
    return s;
}
} // namespace

// Each kind of the bits adds its template, in the order motion, video loss,
// cover, inputs 0-15, with "#4" its name; "#1", "#2", "#3" and "#5" are the
// user, server, camera and time, and texts put in are not replaced again.
TEST(AlarmSmsText, IsBuiltFromTheTemplates) {
    struct Case {
        int bits;
        QString user;
        std::function<QString()> expected;
    };
    const Case cases[] = {
        {1, QStringLiteral("Li"), [] { return QStringLiteral("Cam1 ") + GetLangString(571) + " 2024-3-7 9:5:4;"; }},
        {2 | 4, QStringLiteral("Li"),
         [] { return "[" + GetLangString(572) + "@Gate]{" + GetLangString(573) + "}"; }},
        {(0x80 << 0) | (0x80 << 15) | 1, QStringLiteral("#2#5"),
         [] {
             return QStringLiteral("Cam1 ") + GetLangString(571) + " 2024-3-7 9:5:4;<" + GetLangString(555) +
                    " to #2#5><" + GetLangString(570) + " to #2#5>";
         }},
        {0, QStringLiteral("Li"), [] { return QString(); }},
    };
    for (const Case& c : cases) {
        const SMS_PHONE_USER user = SmsPhoneUser::Make(1, TextCodec::Encode(c.user), "138");
        EXPECT_EQ(AlarmSmsText::Build(c.bits, kTime, Templates(), user), c.expected()) << c.bits;
    }
}

// The text is cut to the caller's room less its end; the full length comes back.
TEST(AlarmSmsText, IsCutToItsRoom) {
    struct Case {
        int length, room;
        bool whole;
        int kept;
    };
    const Case cases[] = {{259, 260, true, 259}, {260, 260, false, 259}, {300, 260, false, 259}, {5, 0, false, 0}};
    for (const Case& c : cases) {
        QString out;
        int size = c.room;
        EXPECT_EQ(AlarmSmsText::CopyOut(QString(c.length, QLatin1Char('a')), &out, &size), c.whole);
        EXPECT_EQ(size, c.length);
        EXPECT_EQ(out.size(), c.kept);
    }
}

// A motion of a camera that asks for SMS queues one text per phone user
// found, to the user's number, when SMS alarms are on.
TEST_F(ChannelTest, MotionQueuesTheSmsOfEveryPhoneUser) {
    CTermCamera* camera = Camera(QStringLiteral("Bay1"), 2);
    camera->m_bSms = 1;
    camera->m_strMotionSms = QStringLiteral("#1:#3 #4");
    camera->m_vecSmsUsers = {1, 7, 0};
    m_host.phoneBook = {SmsPhoneUser::Make(0, "Li", "138"), SmsPhoneUser::Make(1, "Wu", "139")};
    CVideoChannel* channel = Channel(QStringLiteral("Bay1"), 2);
    channel->OnDeviceEvent(2, 1 << 2);
    EXPECT_EQ(m_host.Sms(), (QStringList{"139:Wu:Cam2 " + GetLangString(571), "138:Li:Cam2 " + GetLangString(571)}));
    m_host.phoneAlarm = false;
    channel->OnDeviceEvent(2, 1 << 2);
    EXPECT_EQ(m_host.Sms().size(), 2);
}
