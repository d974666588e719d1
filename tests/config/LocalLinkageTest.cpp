#include "StoredParams.h"
#include "config/DlgSysLocalLinkage.h"
#include "config/LinkagePort.h"
#include "config/LocalLinkageForm.h"
#include "controls/DialogControls.h"
#include "model/SysParam.h"
#include "platform/tindrel/Tindrel.h"
#include "support/PtyPair.h"
#include "support/TempProgramFolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

// The local linkage page: stored port settings shown as list entries and
// stored back, and the control file upgrade on the alarm-output port.

namespace {

// Stored values outside the lists show as the page's fallback entries.
TEST(LocalLinkageForm, StoredValuesShowAsListEntries)
{
    const struct {
        int keyboardBaud, keyboardData, doorData, doorPort;
        int baudIndex, dataIndex, doorDataIndex, doorPortIndex;
    } cases[] = {
        {2400, 5, 5, 1, 0, 0, 0, 0},
        {4800, 8, 8, 3, 1, 3, 3, 2},
        {19200, 4, 9, 18, 2, 3, -1, 17},
        {9600, 7, 4, 0, 2, 2, -1, -1},
    };
    for (const auto& c : cases) {
        CSysParam params;
        params.KEYBOARDCOMBAUD = c.keyboardBaud;
        params.KEYBOARDCOMDATABITS = c.keyboardData;
        params.DOORCOMDATABITS = c.doorData;
        params.DOORCOMPORT = c.doorPort;
        const LocalLinkageForm form = LocalLinkageForm::Load(params);
        SCOPED_TRACE(c.keyboardBaud);
        EXPECT_EQ(form.keyboardBaud, c.baudIndex);
        EXPECT_EQ(form.keyboardData, c.dataIndex);
        EXPECT_EQ(form.doorData, c.doorDataIndex);
        EXPECT_EQ(form.doorPort, c.doorPortIndex);
    }
}

// Entries go back through the inverse mappings; a list left without a
// selection keeps the stored value; sysparam.dat gives them back.
TEST(LocalLinkageForm, EntriesAreStoredBack)
{
    TempProgramFolder folder;
    CSysParam params;
    params.DOORCOMDATABITS = 9;
    LocalLinkageForm form = LocalLinkageForm::Load(params);
    form.linkagePort = 2;
    form.strAddress = "7";
    form.strControlFile = "C:\\ptz\\relay.ptz";
    form.keyboardPort = 11;
    form.keyboardBaud = 1;
    form.keyboardData = 2;
    form.keyboardStop = 1;
    form.doorPort = 3;
    form.strDoorBaud = "19200";
    form.doorStop = 1;
    ASSERT_FALSE(form.ApplyTo(params));
    const std::unique_ptr<CSysParam> stored = ReadBack(params);
    const CSysParam& back = *stored;
    EXPECT_EQ(back.LINKAGECOMPORT, 2);
    EXPECT_EQ(back.LINKAGEADDRESS, 7);
    EXPECT_EQ(back.LINKAGEPROTOCOLFILE.Get(), "C:\\ptz\\relay.ptz");
    EXPECT_EQ(back.KEYBOARDCOMPORT, 11);
    EXPECT_EQ(back.KEYBOARDCOMBAUD, 4800);
    EXPECT_EQ(back.KEYBOARDCOMDATABITS, 7);
    EXPECT_EQ(back.KEYBOARDCOMSTOPBITS, 2);
    EXPECT_EQ(back.DOORCOMPORT, 4);
    EXPECT_EQ(back.DOORCOMBAUD, 19200);
    EXPECT_EQ(back.DOORCOMDATABITS, 9);
    EXPECT_EQ(back.DOORCOMSTOPBITS, 1);
    form.strDoorBaud = "fast";
    EXPECT_TRUE(form.ApplyTo(params));
}

class LinkageUpgrade : public ::testing::Test {
protected:
    LinkageUpgrade()
    {
        pty.MapAs(3);
        folder.Write("relay.ptz", "[PROTOCOL]\r\nName=Relay\r\ndelay=10\r\n[COMMANDS]\r\n10=A0 {P}\r\n");
        folder.Write("other.ptz", "[PROTOCOL]\r\nName=Other\r\ndelay=20\r\n[COMMANDS]\r\n10=B0 {P}\r\n");
        DialogControls::Find<QComboBox>(&page, LocalLinkageForm::kLinkagePortCombo)->setCurrentIndex(2);
        page.m_showMessage = [this](const QString& text) { messages << text; };
    }
    ~LinkageUpgrade() override { CLinkagePort::Instance().Close(); }
    void Upgrade(const QString& file)
    {
        DialogControls::Find<QLineEdit>(&page, LocalLinkageForm::kControlFileEdit)->setText(file);
        page.OnUpgrade();
    }
    QString ProtocolName() const
    {
        return DialogControls::Find<QLineEdit>(&page, LocalLinkageForm::kProtocolNameEdit)->text();
    }

    TempProgramFolder folder;
    PtyPair pty;
    CSysParam params;
    CDlgSysLocalLinkage page{params};
    QStringList messages;
};

// The first upgrade opens the port with the file; the next loads another
// file into the same port; a file that cannot be read changes nothing.
TEST_F(LinkageUpgrade, OpensThePortThenReloadsItsFile)
{
    Upgrade(folder.File("relay.ptz"));
    EXPECT_EQ(messages, QStringList{"升级文件成功"});
    const int handle = CLinkagePort::Instance().PortHandle();
    ASSERT_NE(handle, 0);
    EXPECT_TRUE(ProtocolName().startsWith("Relay"));
    ASSERT_EQ(TINDREL_AlarmOutput(handle, TINDREL_OUTPUT_ON, 2), 1);
    EXPECT_EQ(pty.ReadMaster(4, 2000), QByteArray("\xA0\x02\x01\xA3", 4));

    Upgrade(folder.File("other.ptz"));
    EXPECT_EQ(CLinkagePort::Instance().PortHandle(), handle);
    EXPECT_TRUE(ProtocolName().startsWith("Other"));

    Upgrade(folder.File("missing.ptz"));
    EXPECT_EQ(messages.back(), "打开文件或者串口失败");
    EXPECT_EQ(CLinkagePort::Instance().PortHandle(), handle);
    EXPECT_TRUE(ProtocolName().startsWith("Other"));
}

// A port that cannot be opened fails and leaves no handle; an empty path
// opens nothing and says nothing.
TEST_F(LinkageUpgrade, UnopenablePortLeavesNoHandle)
{
    DialogControls::Find<QComboBox>(&page, LocalLinkageForm::kLinkagePortCombo)->setCurrentIndex(4);
    folder.Write("serial.ini", "[SERIAL]\r\nCOM5=/nonexistent/tty\r\n");
    Upgrade(folder.File("relay.ptz"));
    EXPECT_EQ(messages, QStringList{"打开文件或者串口失败"});
    EXPECT_EQ(CLinkagePort::Instance().PortHandle(), 0);
    Upgrade("");
    EXPECT_EQ(messages.size(), 1);
}

} // namespace
