#include "app/startup/SiblingPrograms.h"
#include "common/IniFile.h"
#include "support/TempProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class SiblingFolder : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    }
    void TearDown() override {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_RUNTIME_DIR");
    }

    // A shell script that notes its folder and argument count in a file.
    void WriteProgram(const QString& relative, const QString& note) {
        folder.Write(relative, QStringLiteral("#!/bin/sh\necho \"$(pwd) $#\" > \"%1\"\n").arg(note).toUtf8());
        QFile::setPermissions(folder.File(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The note's line once the program wrote it whole (empty after 5 s).
    static QString WaitForNote(const QString& path) {
        QElapsedTimer timer;
        timer.start();
        do {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray note = file.readAll();
                if (note.endsWith('\n'))
                    return QString::fromUtf8(note).trimmed();
            }
            QThread::msleep(20);
        } while (timer.elapsed() < 5000);
        return QString();
    }

    QTemporaryDir home;
    TempProgramFolder folder;
};

// A missing address tool is no error and costs no wait.
TEST_F(SiblingFolder, MissingAddressToolIsSkipped) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(SiblingPrograms::RunAddressTool());
    EXPECT_LT(timer.elapsed(), 500);
}

// The address tool runs from the program folder without arguments and is
// awaited, then the start waits one second more.
TEST_F(SiblingFolder, AddressToolIsAwaited) {
    WriteProgram(QStringLiteral("addrwizard/addrwizard"), folder.File("ran.txt"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(SiblingPrograms::RunAddressTool());
    EXPECT_GE(timer.elapsed(), SiblingPrograms::kAddressToolGraceMs);
    EXPECT_EQ(QString::fromUtf8(folder.Read("ran.txt")).trimmed(), folder.Path() + QStringLiteral(" 0"));
}

// start.ini names the program; without the watchdog nothing else happens.
TEST_F(SiblingFolder, WithoutWatchdogOnlyStartIniIsWritten) {
    EXPECT_FALSE(SiblingPrograms::RegisterAutostart(QStringLiteral("Zandrel"), QStringLiteral("/x/zandrel")));
    const CIniFile start(folder.File("start.ini"));
    EXPECT_EQ(start.GetString(QStringLiteral("PROGRAMNAME"), QStringLiteral("NAME")), "/x/zandrel");
    EXPECT_EQ(start.GetString(QStringLiteral("PROGRAMNAME"), QStringLiteral("CURDIRECTORY")), folder.Path());
    EXPECT_EQ(start.GetString(QStringLiteral("PROGRAMNAME"), QStringLiteral("WINDOWNAME")), "Zandrel");
    EXPECT_FALSE(QFile::exists(SiblingPrograms::AutostartFile()));
}

// A present watchdog gets its autostart entry and is started from the
// program folder without arguments.
TEST_F(SiblingFolder, WatchdogIsRegisteredAndStarted) {
    WriteProgram(QStringLiteral("wardkeep"), folder.File("watchdog.txt"));
    EXPECT_TRUE(SiblingPrograms::RegisterAutostart(QStringLiteral("Zandrel"), QStringLiteral("/x/zandrel")));
    EXPECT_EQ(WaitForNote(folder.File("watchdog.txt")), folder.Path() + QStringLiteral(" 0"));
    QFile entry(SiblingPrograms::AutostartFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains(
        QStringLiteral("Exec=\"%1\" \"%2\"").arg(folder.File("wardkeep"), folder.Path()).toUtf8()));
}

} // namespace
