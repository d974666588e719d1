#include "StoredParams.h"
#include "config/DlgSysRedirector.h"
#include "config/FileServiceForm.h"
#include "config/RelayForm.h"
#include "controls/DialogControls.h"
#include "model/SysParam.h"
#include "platform/ravelink/Ravelink.h"
#include "support/TempProgramFolder.h"

#include <QLabel>
#include <gtest/gtest.h>

// The stream relay and file service pages without their windows: ranges,
// what sysparam.dat keeps, when the services restart, and the warning for a
// file service nobody can log in to.

namespace {

// Relay buffers 10-50; file-service port 1-65535 and speed 0-65536.
TEST(ServiceForms, ChecksRefuseValuesOutOfRange)
{
    const struct {
        const char* buffers;
        int control;
    } relay[] = {{"10", 0}, {"50", 0}, {"5", RelayForm::kBufferEdit}, {"60", RelayForm::kBufferEdit}};
    for (const auto& c : relay) {
        RelayForm form = RelayForm::Load(CSysParam());
        form.strBuffers = c.buffers;
        const auto error = form.Check();
        EXPECT_EQ(error ? error->nControl : 0, c.control) << c.buffers;
    }
    const struct {
        const char *port, *speed;
        int control;
    } files[] = {{"1", "0", 0},
                 {"65535", "65536", 0},
                 {"0", "0", FileServiceForm::kPortEdit},
                 {"65536", "0", FileServiceForm::kPortEdit},
                 {"21", "65537", FileServiceForm::kSpeedEdit}};
    for (const auto& c : files) {
        FileServiceForm form = FileServiceForm::Load(CSysParam());
        form.strPort = c.port;
        form.strSpeed = c.speed;
        const auto error = form.Check();
        EXPECT_EQ(error ? error->nControl : 0, c.control) << c.port << "/" << c.speed;
    }
}

// Only a change restarts a service; what is stored reads back from the file.
TEST(ServiceForms, ChangesAreStoredAndRestartTheServices)
{
    TempProgramFolder folder;
    CSysParam params;
    bool changed = true;
    ASSERT_FALSE(RelayForm::Load(params).ApplyTo(params, &changed));
    EXPECT_FALSE(changed);
    ASSERT_FALSE(FileServiceForm::Load(params).ApplyTo(params, &changed));
    EXPECT_FALSE(changed);

    RelayForm relay = RelayForm::Load(params);
    relay.enabled = true;
    relay.strLocalPort = "3100";
    relay.users[2] = "oper";
    relay.passwords[2] = "op";
    ASSERT_FALSE(relay.ApplyTo(params, &changed));
    EXPECT_TRUE(changed);
    FileServiceForm files = FileServiceForm::Load(params);
    files.strPort = "3200";
    files.strUser = "dl";
    ASSERT_FALSE(files.ApplyTo(params, &changed));
    EXPECT_TRUE(changed);
    const std::unique_ptr<CSysParam> stored = ReadBack(params);
    const CSysParam& back = *stored;
    EXPECT_EQ(RelayForm::Load(back), relay);
    EXPECT_EQ(FileServiceForm::Load(back), files);
    EXPECT_EQ(back.RELAYOPERUSER.Get(), "oper");
    EXPECT_EQ(back.FILESERVERPORT, 3200);
}

// An enabled file service with an empty login name lets nobody in: warned.
TEST(ServiceForms, EmptyFileServiceLoginIsWarnedOf)
{
    const struct {
        bool enabled;
        const char* user;
        bool warned;
    } cases[] = {{true, "", true}, {true, "dl", false}, {false, "", false}};
    for (const auto& c : cases) {
        FileServiceForm form;
        form.enabled = c.enabled;
        form.strUser = c.user;
        EXPECT_EQ(!form.Warning().isEmpty(), c.warned) << c.enabled << c.user;
    }
}

// The relay page shows the running relay's user count, and leaves the
// label alone while the relay does not answer.
TEST(ServiceForms, RelayPageShowsTheUserCount)
{
    CSysParam params;
    CDlgSysRedirector page(params);
    auto* label = DialogControls::Find<QLabel>(&page, RelayForm::kUserCountLabel);
    page.ShowUserCount();
    EXPECT_EQ(label->text(), "");
    RELAY_SERVICE_CONFIG config{};
    RAVEL_RelayStartup(&config);
    ASSERT_EQ(RAVEL_RelayStart(0), 0);
    page.ShowUserCount();
    RAVEL_RelayCleanup();
    EXPECT_EQ(label->text(), "user count: 0");
}

} // namespace
