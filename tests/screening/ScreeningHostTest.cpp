#include "ScreeningFixture.h"

#include "screening/ScreeningHost.h"
#include "controls/ColorStatic.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <thread>

namespace {

// The main window's side of screening with its three counter values.
struct ScreeningHostCounters : ::testing::Test {
    QStringList Values() const { return {total.text(), abnormal.text(), normal.text()}; }

    TempProgramFolder folder;
    ScreeningParams params;
    CColorStatic total, abnormal, normal;
    CScreeningHost host{CScreeningHost::PARTS{{}, {{1680, &total}, {1681, &abnormal}, {1682, &normal}}, {}, {}}};
};

} // namespace

// Rule: counters shown from the loop thread reach the labels later than a
// show made on the GUI thread meanwhile, and must not put older counters
// back: the labels end with the counters as they are.
TEST_F(ScreeningHostCounters, PostedShowKeepsALaterDirectOne) {
    CScreeningStatistics& statistics = host.Screening().Statistics();
    statistics.StartPeriod(QDate(2024, 3, 5));
    std::thread loop([&statistics] { statistics.CountPerson(true); });
    loop.join();
    statistics.AppendDaily(QDateTime(QDate(2024, 3, 5), QTime(12, 0)), true); // the operator's switch-off: zeros
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Values(), QStringList({"0", "0", "0"}));

    loop = std::thread([&statistics] { statistics.CountPerson(false); });
    loop.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Values(), QStringList({"1", "1", "0"}));
}
