#include "alarms/ModemPort.h"

#include "support/PtyPair.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>

namespace {

constexpr int kPort = 4;

} // namespace

// While the modem floods the line and a writer keeps sending, Close ends the
// reads and writes of the port: no callback after it returns, and no write
// reaches the device once it is closed (checked by the thread sanitizer).
TEST(ModemPortTest, CloseBesideReadsAndWritesEndsThem) {
    TempProgramFolder folder;
    PtyPair pty;
    pty.MapAs(kPort);
    fcntl(pty.Master(), F_SETFL, O_NONBLOCK); // a full line does not hold the modem up
    std::atomic<bool> stop{false};
    std::thread modem([&] {
        while (!stop) {
            pty.WriteMaster(QByteArray(200, 'x'));
            pty.ReadMaster(64, 1);
        }
    });
    std::atomic<int> calls{0};
    std::atomic<int> lateCalls{0};
    std::atomic<bool> closed{false};
    CModemPort port;
    port.Configure(kPort, SerialLineSettings{}, [&](int, int) {
        ++calls;
        if (closed)
            ++lateCalls;
    });
    for (int round = 0; round < 50; ++round) {
        closed = false;
        ASSERT_TRUE(port.Open());
        std::thread writer([&] {
            for (int i = 0; i < 20; ++i)
                port.Write("AT\r", 3);
        });
        const int before = calls;
        for (int wait = 0; wait < 1000 && calls == before; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        char answer[256];
        port.Read(answer, sizeof answer);
        port.Close();
        closed = true;
        writer.join();
        EXPECT_EQ(port.Write("AT\r", 3), 0);
    }
    stop = true;
    modem.join();
    EXPECT_GT(calls.load(), 0);
    EXPECT_EQ(lateCalls.load(), 0);
}
