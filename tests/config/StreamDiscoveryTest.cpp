#include "ConfigSite.h"
#include "common/Lang.h"
#include "config/SearchRTSPDlg.h"
#include "config/StreamDiscoveryForm.h"
#include "platform/lumbrel/LumbrelSim.h"
#include "platform/sim/SimUrlCamera.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Stream discovery against the simulated library: rows per URL, refused
// schemes, bounded and cleaned fields, a login on one device, every list
// given back.

namespace {

using Form = CStreamDiscoveryForm;

class StreamDiscoveryTest : public ConfigSite {
protected:
    void SetUp() override
    {
        ConfigSite::SetUp();
        LumbrelSim::AddDevice({"10.0.0.7", "Door", {"rtsp://10.0.0.7/a", "HTTP://10.0.0.7/b", "file:///etc/passwd",
                                                     "javascript:alert(1)", "rtsp://"}, {}, {}});
        LumbrelSim::AddDevice({"10.0.0.8", "Yard", {"rtsp://10.0.0.8/1", "rtsps://10.0.0.8/2"}, "u", "p"});
        LumbrelSim::AddDevice({"10.0.0.9", "Gate", {"rtsp://10.0.0.9/only"}, "u", "p"});
        // Fields filled to their size without a terminator.
        LumbrelSim::AddDevice({"10.0.0.100000000", "../..\\evil:name*xxxxx", {}, {}, {}});
    }
    void TearDown() override
    {
        LumbrelSim::ClearDevices();
        EXPECT_EQ(LumbrelSim::OpenLists(), 0) << "every list is given back";
        ConfigSite::TearDown();
    }

    static QStringList Texts(const Form& form)
    {
        QStringList texts;
        for (const Form::ROW& row : form.Rows())
            texts << row.strAddress + '|' + row.strName + '|' + (row.bNeedsLogin ? QStringLiteral("login") : row.strUrl);
        return texts;
    }
};

// Network schemes only; one row per URL, one login row per device that
// needs a login or gave none; texts within their fields and cleaned.
TEST_F(StreamDiscoveryTest, SearchListsAcceptedUrls)
{
    EXPECT_EQ(Form::LocalAddresses(), QStringList{"127.0.0.1"});
    Form form;
    form.Search(QString());
    EXPECT_TRUE(form.Rows().empty());
    form.Search(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(Texts(form), QStringList({"10.0.0.7|Door|rtsp://10.0.0.7/a", "10.0.0.7|Door|HTTP://10.0.0.7/b",
                                        "10.0.0.8|Yard|login", "10.0.0.9|Gate|login",
                                        "10.0.0.100000000|evilnamexxxx|login"}));
}

// A login: wrong credentials change nothing; a device with several URLs
// becomes a row with the first and new rows with the rest, all carrying
// the credentials; a device with one URL is chosen at once.
TEST_F(StreamDiscoveryTest, LoginOpensOneDevice)
{
    Form form;
    form.Search(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(form.Login(2, "127.0.0.1", "u", "wrong"), Form::LoginOutcome::Unchanged);
    EXPECT_EQ(form.Login(0, "127.0.0.1", "u", "p"), Form::LoginOutcome::Unchanged) << "not a login row";
    EXPECT_EQ(form.Login(2, QString(), "u", "p"), Form::LoginOutcome::Unchanged);
    EXPECT_EQ(form.Rows().size(), 5u);
    EXPECT_EQ(form.Login(2, "127.0.0.1", "u", "p"), Form::LoginOutcome::Expanded);
    EXPECT_EQ(Texts(form).mid(2), QStringList({"10.0.0.8|Yard|rtsp://10.0.0.8/1", "10.0.0.9|Gate|login",
                                               "10.0.0.100000000|evilnamexxxx|login",
                                               "10.0.0.8|Yard|rtsps://10.0.0.8/2"}));
    const STREAM_RESULT second = form.Choose(5);
    EXPECT_EQ(second.strUser, "u");
    EXPECT_EQ(second.strPassword, "p");
    EXPECT_EQ(second.strAddress, "10.0.0.8");
    EXPECT_EQ(form.Login(3, "127.0.0.1", "u", "p"), Form::LoginOutcome::Chosen);
    EXPECT_EQ(form.Choose(3).strUrl, "rtsp://10.0.0.9/only");
}

// The dialog: the site's URL camera is found from the local address; Enter
// does not end it; a double click on its row returns it.
TEST_F(StreamDiscoveryTest, DialogReturnsTheSitesUrlCamera)
{
    LumbrelSim::ClearDevices();
    folder.Write(QStringLiteral("cams.ini"), "[UrlCamera1]\r\nName=Porch\r\n");
    CSimSite::Instance().Load(folder.File(QStringLiteral("cams.ini")));
    CSearchRTSPDlg dialog;
    dialog.OnFillLocalAddresses();
    dialog.OnSearch();
    QTreeWidget* list = dialog.List();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const QString url = QString::fromLatin1(CSimSite::Instance().UrlCamera("Porch")->Url());
    EXPECT_EQ(list->topLevelItem(0)->text(3), url);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(dialog.Result().strUrl.isEmpty());
    dialog.OnDblclkRow(0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result().strName, "Porch");
    EXPECT_EQ(dialog.Result().strUrl, url);
}

} // namespace
