#include "ChannelFixture.h"

#include "video/ChannelMessages.h"

#include "platform/ravelink/Ravelink.h"
#include "platform/sim/SimServer.h"
#include "platform/sim/SimSite.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <random>
#include <thread>

namespace {
const QString kBays[] = {QStringLiteral("Bay1"), QStringLiteral("Bay2"), QStringLiteral("Bay3"),
                         QStringLiteral("Bay4")};
const int kEventTypes[] = {2, 3, 4, 5, 6, 7, 11, 23, 25, 26, 9001, 9005, 9006, 1234};

// Drives the simulated servers from a thread of its own until stopped.
template <class Step> std::jthread Driver(Step step) {
    return std::jthread([step](std::stop_token stop) {
        std::mt19937 random(std::random_device{}());
        while (!stop.stop_requested()) {
            step(random);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

class ChannelRaceTest : public ChannelTest {
protected:
    std::vector<std::unique_ptr<FakeCell>> m_cells; // outlive the channels, closed in TearDown
};
} // namespace

// [races] 64 channels open, close and are replaced on the GUI thread while
// their links flap and every kind of event arrives on the SDK threads; once
// the links stay up, the events reach the alarm list.
TEST_F(ChannelRaceTest, LinksFlapAndEventsArriveWhileChannelsOpenAndClose) {
    m_param.AUTOLINK = 1;
    m_param.MAILINTERVAL = 0;
    std::vector<CVideoChannel*> channels;
    for (const QString& bay : kBays) {
        for (int c = 0; c < 16; ++c) {
            channels.push_back(Channel(bay, c));
            m_cells.push_back(std::make_unique<FakeCell>());
            channels.back()->ShowInWnd(true, m_cells.back().get(), true);
        }
    }
    auto server = [](std::mt19937& random) {
        return CSimSite::Instance().Server(kBays[random() % 4]);
    };
    std::jthread flapper = Driver([&](std::mt19937& random) {
        auto s = server(random);
        s->DropLink();
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
        s->RestoreLink();
    });
    std::jthread injector = Driver([&](std::mt19937& random) {
        server(random)->InjectEvent(kEventTypes[random() % std::size(kEventTypes)], static_cast<int>(random()));
    });

    std::mt19937 random(7);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        const size_t i = random() % channels.size();
        switch (random() % 6) {
        case 0: channels[i]->OpenChannel(false, false); break;
        case 1: channels[i]->OpenChannel(true, false); break;
        case 2: channels[i]->ClearAlarm(); break;
        case 3: channels[i]->TickReconnect(); break;
        case 4: {
            // The tree replaces the camera's live object: out of the tree
            // under the lock, then closed and deleted.
            CTermCamera* camera = channels[i]->Camera();
            std::unique_ptr<IVideoChannel> old;
            {
                std::lock_guard lock(CRecGroup::TreeLock());
                old = std::move(camera->m_pChannel);
            }
            old->OpenChannel(false, false);
            old.reset();
            channels[i] = Channel(camera->m_pServer->m_strName, camera->m_nChannel);
            channels[i]->ShowInWnd(true, m_cells[i].get(), true);
            break;
        }
        default: channels[i]->PendingAlarms(); break;
        }
        QCoreApplication::sendPostedEvents();
    }
    // The links stay up now: the events of the linked channels reach the
    // alarm list, however slow the machine is.
    flapper.request_stop();
    flapper.join();
    for (CVideoChannel* channel : channels) {
        channel->OpenChannel(false, false);
        channel->OpenChannel(true, false);
    }
    const auto listed = [&] { return !m_host.alarmList.Seen(WM_ALARM_LIST_ADD).empty(); };
    WaitFor(listed, 60000);
    injector.request_stop();
    injector.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(listed());
}
