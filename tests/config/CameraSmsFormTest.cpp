#include "config/CameraSmsForm.h"

#include "alarms/SmspduUser.h"
#include "common/Lang.h"
#include "model/RecGroup.h"
#include "model/TermCamera.h"
#include "model/TermData.h"
#include "model/TermServer.h"

#include <gtest/gtest.h>

namespace {

namespace Form = CameraSmsForm;

// A tree of one group and server with three cameras.
struct CameraTree {
    CameraTree() {
        CTermData* group = tree.AddGroup(nullptr, QStringLiteral("G"));
        auto server = std::make_unique<CTermServer>();
        for (int i = 0; i < 3; ++i) {
            server->m_listCameras.push_back(std::make_unique<CTermCamera>());
            cameras[i] = server->m_listCameras.back().get();
            cameras[i]->m_pServer = server.get();
        }
        group->m_listServers.push_back(std::move(server));
    }
    CRecGroup tree;
    CTermCamera* cameras[3] = {};
};

} // namespace

// Rule: the template joins "#1:", "#2", "#3", text 857 with "#5", text 852,
// "#4" and text 856, each token part only when its box is ticked.
TEST(CameraSmsForm, TemplateJoinsTheTickedTokens) {
    const QString occurred = GetLangString(Form::kOccurredText);
    const QString alarm = GetLangString(Form::kAlarmText);
    const QString atTime = FormatLangString(Form::kAtTimeText, QStringLiteral("#5"));
    struct CASE {
        int bits;
        QString text;
    } cases[] = {
        {0, occurred + alarm},
        {Form::kReceiverBit | Form::kServerBit | Form::kChannelBit | Form::kKindBit | Form::kTimeBit,
         "#1:#2#3" + atTime + occurred + "#4" + alarm},
        {Form::kChannelBit | Form::kKindBit, "#3" + occurred + "#4" + alarm},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Form::MakeTemplate(c.bits), c.text) << c.bits;
    EXPECT_EQ(atTime, QStringLiteral("在#5时"));
}

// Rule: an apply acts on exactly the ticked cameras, else on the current
// one, else refuses with text 853; the alarm apply replaces recipients and
// switches, the text apply needs a kind (text 855) and sets only the
// ticked kinds' texts.
TEST(CameraSmsForm, AppliesReachTickedCamerasElseTheCurrentOne) {
    CameraTree t;
    CTermCamera** c = t.cameras;
    for (CTermCamera* camera : t.cameras)
        camera->m_vecSmsUsers = {7};
    EXPECT_EQ(Form::ApplyAlarm(Form::Targets({}, nullptr), {}, {}), std::optional<unsigned>(Form::kNoCameraText));
    EXPECT_EQ(Form::ApplyText(Form::Targets({}, nullptr), "x", Form::kLossBit),
              std::optional<unsigned>(Form::kNoCameraText));

    const CAMERA_SMS_CHECKS checks{true, false, true, false, true};
    EXPECT_FALSE(Form::ApplyAlarm(Form::Targets({c[0], c[2]}, c[1]), checks, {3000, 1000}));
    for (CTermCamera* camera : {c[0], c[2]}) {
        EXPECT_EQ(camera->m_vecSmsUsers, (std::vector<int32_t>{3000, 1000}));
        EXPECT_EQ(camera->m_bSms, 1);
        EXPECT_EQ(camera->m_bLossSms, 0);
        EXPECT_EQ(camera->m_bMotionSms, 1);
        EXPECT_EQ(camera->m_bCoverSms, 0);
        EXPECT_EQ(camera->m_bInputSms, 1);
    }
    EXPECT_EQ(c[1]->m_vecSmsUsers, std::vector<int32_t>{7});
    EXPECT_FALSE(Form::ApplyAlarm(Form::Targets({}, c[1]), {}, {}));
    EXPECT_TRUE(c[1]->m_vecSmsUsers.empty());
    EXPECT_EQ(c[1]->m_bSms, 0);

    const QString before = c[1]->m_strCoverSms;
    EXPECT_EQ(Form::ApplyText(Form::Targets({}, c[1]), "t", 0), std::optional<unsigned>(Form::kNoKindText));
    EXPECT_FALSE(Form::ApplyText(Form::Targets({}, c[1]), "#3 fire", Form::kMotionBit | Form::kInputBit));
    EXPECT_EQ(c[1]->m_strMotionSms, "#3 fire");
    EXPECT_EQ(c[1]->m_strInputSms, "#3 fire");
    EXPECT_EQ(c[1]->m_strCoverSms, before);
    EXPECT_EQ(Form::StoredText(*c[1], Form::kInputBit), "#3 fire");
}

// Rule: a camera shows its switches; the book's entries split into its
// recipients and the others in the book's order, and ids the book no longer
// has show nowhere. The largest id any camera names bounds new ids.
TEST(CameraSmsForm, ShowSplitsTheBookAndNamedIdsBoundNewOnes) {
    CameraTree t;
    CTermCamera& camera = *t.cameras[1];
    camera.m_bSms = 1;
    camera.m_bCoverSms = 0;
    camera.m_vecSmsUsers = {3000, 9999, 1000};
    CSmspduUser book;
    book.AddUser(1000, "A", "1");
    book.AddUser(2000, "B", "2");
    book.AddUser(3000, "C", "3");
    const Form::SHOWN shown = Form::Show(camera, book);
    EXPECT_TRUE(shown.checks.enabled);
    EXPECT_FALSE(shown.checks.cover);
    ASSERT_EQ(shown.recipients.size(), 2u);
    EXPECT_EQ(shown.recipients[0].id, 1000);
    EXPECT_EQ(shown.recipients[1].id, 3000);
    ASSERT_EQ(shown.names.size(), 1u);
    EXPECT_EQ(shown.names[0].id, 2000);

    EXPECT_EQ(Form::LargestNamedId(&t.tree), 9999);
    EXPECT_EQ(Form::LargestNamedId(nullptr), 0);
}
