#include "app/startup/CrashReporter.h"
#include "app/startup/WatchdogRecord.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A watchdog that only collects what reaches its socket, in a folder whose
// name lies outside ASCII.
class FakeWatchdog {
public:
    FakeWatchdog() { EXPECT_TRUE(m_server.listen(Path())); }

    QString Path() const { return m_dir.filePath(QStringLiteral("wardkeep")); }

    // The records of every connection that arrives within the wait.
    std::vector<QByteArray> Records(int waitMs) {
        std::vector<QByteArray> records;
        while (m_server.waitForNewConnection(waitMs)) {
            QLocalSocket* client = m_server.nextPendingConnection();
            QByteArray bytes;
            while (client->waitForReadyRead(waitMs) || client->bytesAvailable())
                bytes += client->readAll();
            records.push_back(bytes);
        }
        return records;
    }

private:
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/看门狗-XXXXXX")};
    QLocalServer m_server;
};

// The record's fields lie where the watchdog reads them.
TEST(WatchdogRecord, FieldsAtTheirOffsets) {
    const WATCHDOG_RESTART_INFO record =
        MakeWatchdogRecord(QStringLiteral("/opt/程序/zandrel"), QStringLiteral("/opt/程序"), 0x01020304);
    const auto* bytes = reinterpret_cast<const char*>(&record);
    EXPECT_EQ(QByteArray(bytes), QByteArray("/opt/\xb3\xcc\xd0\xf2/zandrel"));
    EXPECT_EQ(QByteArray(bytes + 260), QByteArray("/opt/\xb3\xcc\xd0\xf2"));
    EXPECT_EQ(QByteArray(bytes + 520, 4), QByteArray("\x04\x03\x02\x01", 4));
    const WATCHDOG_RESTART_INFO longPath = MakeWatchdogRecord(QString(300, u'a'), QString(), 1);
    EXPECT_EQ(std::strlen(longPath.exePath), 259u);
}

class CrashHandover : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }

    FakeWatchdog watchdog;
    WATCHDOG_RESTART_INFO record = MakeWatchdogRecord(QStringLiteral("/bin/zandrel"), QStringLiteral("/bin"), 42);
};

// Two threads crashing at once send the watchdog one record, and the
// process still ends by the signal.
TEST_F(CrashHandover, TwoCrashingThreadsSendOneRecord) {
    EXPECT_EXIT(
        {
            CCrashReporter::Install(watchdog.Path(), record);
            std::thread first([] { std::raise(SIGSEGV); });
            std::thread second([] { std::raise(SIGSEGV); });
            first.join();
            second.join();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    const std::vector<QByteArray> records = watchdog.Records(2000);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], QByteArray(reinterpret_cast<const char*>(&record), sizeof(record)));
}

// An uncaught exception is reported too, and ends the process by abort.
TEST_F(CrashHandover, UncaughtExceptionIsReported) {
    EXPECT_EXIT(
        {
            CCrashReporter::Install(watchdog.Path(), record);
            std::thread([] { throw std::runtime_error("lost"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(watchdog.Records(2000).size(), 1u);
}

// Without a watchdog nothing is sent and the process ends all the same.
TEST_F(CrashHandover, NoWatchdogStillEnds) {
    EXPECT_EXIT(
        {
            CCrashReporter::Install(watchdog.Path() + QStringLiteral(".none"), record);
            std::raise(SIGFPE);
        },
        ::testing::KilledBySignal(SIGFPE), "");
    EXPECT_TRUE(watchdog.Records(200).empty());
}

} // namespace
