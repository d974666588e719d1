/*
 * Cuts the device's byte stream into equal blocks and passes them to the owner's callback on the
 * device's thread. Start opens the device; each delivery enters Receive, which hands full blocks
 * to HandBlock. Stop changes only what HandBlock does with a block, while Close ends deliveries
 * under the mutex they run in.
 */
#include "video/AudioInput.h"

#include "common/MessageEvent.h"
#include "video/QtAudioDevice.h"

CAudioInput::CAudioInput(std::unique_ptr<IAudioDevice> device)
    : m_device(device ? std::move(device) : std::make_unique<CQtAudioDevice>()) {}

CAudioInput::~CAudioInput() {
    Close();
}

AUDIO_FORMAT CAudioInput::Format() {
    return AUDIO_FORMAT{1, 8000, 16};
}

bool CAudioInput::SetDevice(std::unique_ptr<IAudioDevice> device) {
    if (m_bOpen || !device)
        return false;
    m_device = std::move(device);
    return true;
}

int CAudioInput::Start() {
    if (m_bOpen)
        return -1;
    Close();
    if (Open(Format()) != 0) {
        Close();
        return -1;
    }
    m_bRunning = true;
    return 0;
}

int CAudioInput::Open(const AUDIO_FORMAT& format) {
    // 8000 samples of 2 bytes make 16000 bytes a second, so a block is 1600. A size of zero would
    // keep the loop in Receive from ever advancing.
    m_nBlock = format.AvgBytesPerSec() / 10;
    if (m_nBlock <= 0)
        return -1;
    {
        std::lock_guard lock(m_deliveryMutex);
        m_pending.clear();
        m_nStoppedPosts = 0;
        m_bDelivering = true;
    }
    m_bStopping = 0;
    m_bOpen = true; // a device that fails stays "open" until Close, as it may hold resources
    return m_device->Open(format, [this](const char* data, int bytes) { Receive(data, bytes); }) ? 0 : -1;
}

int CAudioInput::Stop() {
    m_bStopping = 1;
    m_bRunning = false;
    return 1;
}

int CAudioInput::Close() {
    m_bStopping = 1;
    m_bRunning = false;
    {
        // Waits for the block being handed on; nothing is taken afterwards.
        std::lock_guard lock(m_deliveryMutex);
        m_bDelivering = false;
        m_pending.clear();
    }
    // Called without the mutex, because the device waits here for its thread, which may itself be
    // waiting for the mutex in Receive.
    if (m_bOpen)
        m_device->Close();
    m_bOpen = false;
    m_nBlock = 0;
    return 0;
}

void CAudioInput::Receive(const char* data, int bytes) {
    std::lock_guard lock(m_deliveryMutex);
    if (!m_bDelivering || bytes <= 0)
        return;
    m_pending.append(data, bytes);
    qsizetype used = 0;
    // With 1000 bytes pending, 2500 more give two blocks and leave 300.
    while (m_pending.size() - used >= m_nBlock) {
        HandBlock(m_pending.constData() + used);
        used += m_nBlock;
    }
    m_pending.remove(0, used);
}

void CAudioInput::HandBlock(const char* block) {
    if (m_bStopping) {
        if (m_nStoppedPosts < kBuffers) {
            ++m_nStoppedPosts;
            PostMessage(m_pOwner, WM_AUDIO_INPUT_STOPPED);
        }
        return;
    }
    if (m_pfnData)
        m_pfnData(block, m_nBlock, m_pUser);
}
