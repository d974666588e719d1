#include "WindowFixture.h"
#include "app/services/LocalSockets.h"
#include "app/startup/QuietExitListener.h"
#include "app/mainwindow/ZandrelDlg.h"
#include "common/SafeFile.h"
#include "model/RecGroup.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int kGiveUpMs = 30000;

// The main window on the demo site, started on a program folder prepared by
// the test.
class StoredFilesStart : public WindowFixture {
protected:
    void SetUp() override {
        PrepareDemoFolder();
        SafeFile::TakeProblems();
    }

    struct Seen {
        QString message; // the stored-file report shown after the login
        bool treeHasServers = false;
    };

    // Runs the window up to its first state after the login and ends it.
    Seen Run() {
        Seen seen;
        CZandrelDlg dialog(nullptr);
        QObject::connect(&dialog, &CZandrelDlg::broughtToFront, &dialog, [&] {
            if (const auto* box = dialog.findChild<QMessageBox*>(QStringLiteral("storedFileReport")))
                seen.message = box->text();
            seen.treeHasServers = g_pRecGroup && g_pRecGroup->HasServers();
            QTimer::singleShot(0, [] { CQuietExitListener::Request(LocalSockets::QuietExitPath()); });
        });
        QTimer::singleShot(kGiveUpMs, &dialog, [&dialog] { dialog.done(99); });
        dialog.OnInitDialog();
        dialog.exec();
        return seen;
    }

    QString Shown(const QString& name) const { return QDir::toNativeSeparators(folder.File(name)); }
};

// Damaged files are kept aside (an older copy stays), unreadable ones are
// left as they are, the operator gets one message naming each, and nothing
// is written over their names; a damaged device tree never becomes the
// demo site. Missing files are written with defaults.
TEST_F(StoredFilesStart, DamagedUnreadableAndMissingFiles) {
    const struct {
        const char* file;
        QByteArray bytes; // empty: an unreadable file (a folder in its place)
        const char* copy; // where a damaged file is kept
    } damaged[] = {
        {"sysparam.dat", "damaged parameters", "sysparam.dat.bad2"},
        {"servertree282.cfg", "damaged tree", "servertree282.cfg.bad"},
        {"loopview.cfg", "\x01\x02", "loopview.cfg.bad"},
        {"broadcast.cfg", "cut", "broadcast.cfg.bad"},
        {"emaptree.cfg", {}, nullptr},
    };
    folder.Write("sysparam.dat.bad", "older damage");
    for (const auto& c : damaged) {
        if (c.bytes.isEmpty())
            folder.Write(QString::fromLatin1(c.file) + "/inside", "x");
        else
            folder.Write(QString::fromLatin1(c.file), c.bytes);
    }

    const Seen seen = Run();

    EXPECT_FALSE(seen.treeHasServers);
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.file);
        const QString file = QString::fromLatin1(c.file);
        EXPECT_TRUE(seen.message.contains(Shown(file)));
        if (c.copy) {
            EXPECT_EQ(folder.Read(QString::fromLatin1(c.copy)), c.bytes);
            EXPECT_TRUE(seen.message.contains(Shown(file) + QStringLiteral(" → ") + Shown(c.copy)));
            EXPECT_FALSE(folder.Exists(file));
        } else {
            EXPECT_TRUE(QFileInfo(folder.File(file)).isDir());
        }
    }
    EXPECT_EQ(folder.Read("sysparam.dat.bad"), "older damage");
    for (const char* missing : {"userlist.dat", "decoder.cfg", "start.ini"})
        EXPECT_TRUE(folder.Exists(missing)) << missing;
}

// A fresh folder gets the demo site and no message; after that, a tree the
// operator emptied stays empty.
TEST_F(StoredFilesStart, OnlyTheFirstStartGetsTheDemoSite) {
    const Seen first = Run();
    EXPECT_TRUE(first.treeHasServers);
    EXPECT_TRUE(first.message.isEmpty());

    CRecGroup emptied;
    ASSERT_TRUE(emptied.Save());
    const Seen second = Run();
    EXPECT_FALSE(second.treeHasServers);
    EXPECT_TRUE(second.message.isEmpty());
}

// On a full disk the program still starts and says which files it could
// not save.
TEST_F(StoredFilesStart, OnAFullDiskTheProgramSaysWhatCouldNotBeSaved) {
    Seen seen;
    {
        const FileSizeLimit full(0);
        seen = Run();
    }
    for (const char* file : {"sysparam.dat", "servertree282.cfg"}) {
        EXPECT_TRUE(seen.message.contains(Shown(QString::fromLatin1(file)))) << file;
        EXPECT_FALSE(folder.Exists(file)) << file;
    }
    EXPECT_TRUE(seen.treeHasServers);
}

} // namespace
