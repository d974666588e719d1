#include "screening/ScreeningFixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kCrowd = 220;
constexpr int kIntervalMs = 4130; // not a multiple of the pause: every phase of a head entering the square
constexpr int kStepMs = 200; // the loop's pause

// Known temperatures from 35.5 to 38.7 in steps of 0.1, mixed.
float TemperatureOf(int person) {
    return 35.5f + static_cast<float>((person * 37) % 33) / 10.0f;
}

struct RelayOn {
    int relay = 0;  // the relay switched on
    double led = 0; // the temperature shown with it
};

struct BoardOutput {
    std::vector<RelayOn> ons; // before the relays go off
    int offTexts = 0;         // relay-off texts before the next person
};

// Splits what the board received into one output per person: the relays go
// off between two people, so a relay switched on before that belongs to the
// same person.
std::vector<BoardOutput> Outputs(const QByteArray& bytes, QByteArray& rest) {
    static const QRegularExpression token(QStringLiteral(R"(O\(00,0([12]),([03])\)E|\$001,([ 0-9.]{4})#)"));
    std::vector<BoardOutput> outputs;
    const QString text = QString::fromLatin1(bytes);
    qsizetype at = 0;
    for (auto match = token.match(text); match.hasMatch() && match.capturedStart() == at;
         match = token.match(text, at)) {
        at = match.capturedEnd();
        if (!match.captured(3).isEmpty() && !outputs.empty() && !outputs.back().ons.empty())
            outputs.back().ons.back().led = match.captured(3).toDouble();
        else if (match.captured(2) == QLatin1String("3")) {
            if (outputs.empty() || outputs.back().offTexts > 0)
                outputs.emplace_back();
            outputs.back().ons.push_back({match.captured(1).toInt(), 0});
        } else if (!outputs.empty())
            ++outputs.back().offTexts;
    }
    rest = bytes.mid(at);
    return outputs;
}

} // namespace

// Rule: a crowd passing the thermal camera is counted person by person:
// every person above 37.3 is abnormal and drives the alarm relay, at the
// first reading from 37.4 or at a later one; every other person is normal
// and drives only the pass relay; the relays go off before the next person.
TEST(ScreeningCrowd, CountersEqualTheCrowd) {
    SimScreening sim(ThermalSite(kIntervalMs, 6000));
    ASSERT_TRUE(sim.Start());
    ScreeningCounters expected;
    for (int person = 0; person < kCrowd; ++person) {
        const float celsius = TemperatureOf(person);
        sim.Gate().SetPersonTemperature(1, person, celsius);
        ++expected.total;
        ++(celsius > 37.3f ? expected.abnormal : expected.normal);
    }
    for (int after = kCrowd; after < kCrowd + 3; ++after)
        sim.Gate().SetPersonTemperature(1, after, 20.0f); // nobody comes after the crowd
    QByteArray board;
    int counted = 0;
    for (int64_t ms = 0; ms < int64_t(kCrowd) * kIntervalMs + 9000; ms += kStepMs) {
        counted += sim.Step(kStepMs) ? 1 : 0;
        if (ms % 10000 == 0)
            board += sim.pty.ReadMaster(1 << 16, 5); // keep the line drained
    }
    board += sim.pty.ReadMaster(1 << 16, 200);

    EXPECT_EQ(counted, kCrowd);
    EXPECT_EQ(sim.screening.Statistics().Counters(), expected);
    QByteArray rest;
    const std::vector<BoardOutput> outputs = Outputs(board, rest);
    EXPECT_TRUE(rest.isEmpty()) << rest.left(40).constData();
    ASSERT_EQ(outputs.size(), size_t(kCrowd));
    int fevers = 0, alarmsAtFirst = 0, alarmsLater = 0;
    for (int person = 0; person < kCrowd; ++person) {
        SCOPED_TRACE(person);
        const BoardOutput& out = outputs[person];
        const float celsius = TemperatureOf(person);
        const bool fever = celsius > 37.3f;
        ASSERT_FALSE(out.ons.empty());
        const RelayOn& first = out.ons.front();
        EXPECT_GE(first.led, 32.0);
        EXPECT_LE(first.led, celsius + 0.05); // a reading is at most the person's temperature
        if (first.led >= 37.5) {
            EXPECT_EQ(first.relay, 1);
        }
        if (first.led <= 37.3) {
            EXPECT_EQ(first.relay, 2);
        }
        EXPECT_EQ(out.offTexts, 4);
        const bool alarm = std::any_of(out.ons.begin(), out.ons.end(), [](const RelayOn& on) { return on.relay == 1; });
        EXPECT_EQ(alarm, fever) << "the alarm relay for a fever, only for a fever";
        EXPECT_EQ(out.ons.size(), fever && first.relay == 2 ? 2u : 1u) << "a later output only to sound the alarm";
        if (out.ons.size() == 2) {
            EXPECT_EQ(out.ons[1].relay, 1);
            EXPECT_GT(out.ons[1].led, 37.25);
            EXPECT_LE(out.ons[1].led, celsius + 0.05);
        }
        fevers += fever;
        alarmsAtFirst += first.relay == 1;
        alarmsLater += out.ons.size() == 2;
    }
    std::printf("crowd %d: %d abnormal, %d normal; %d with a fever: %d on the alarm relay at the first reading, %d "
                "at a later one\n",
                kCrowd, expected.abnormal, expected.normal, fevers, alarmsAtFirst, alarmsLater);
}
