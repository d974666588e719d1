/*
 * Records from the default audio input on a thread of its own and passes the bytes to a callback,
 * which runs on that thread. Open starts the thread, queues the reader's Begin onto it and waits a
 * bounded time for the outcome. Close ends the event loop; the thread's finished signal then
 * deletes the reader, which stops the source.
 */
#include "video/QtAudioDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <future>

namespace {

// Owns the audio source on the capture thread and hands on what it records.
class CAudioReader : public QObject {
public:
    explicit CAudioReader(IAudioDevice::Deliver deliver) : m_deliver(std::move(deliver)) {}

    bool Begin(const QAudioDevice& device, const QAudioFormat& format) {
        // Created here rather than in the constructor, so that the source belongs to the capture
        // thread, where Begin runs.
        m_source = new QAudioSource(device, format, this);
        QIODevice* input = m_source->start();
        if (!input || m_source->error() != QAudio::NoError)
            return false;
        connect(input, &QIODevice::readyRead, this, [this, input] {
            const QByteArray bytes = input->readAll();
            if (!bytes.isEmpty())
                m_deliver(bytes.constData(), int(bytes.size()));
        });
        return true;
    }

    // Stopped here because m_deliver is destroyed before ~QObject deletes the child source.
    ~CAudioReader() override {
        if (m_source)
            m_source->stop();
    }

private:
    IAudioDevice::Deliver m_deliver;
    QAudioSource* m_source = nullptr;
};

QAudioFormat QtFormat(const AUDIO_FORMAT& format) {
    QAudioFormat qt;
    qt.setSampleRate(format.nSamplesPerSec);
    qt.setChannelCount(format.nChannels);
    // Any sample width other than 8 bits is treated as 16-bit signed.
    qt.setSampleFormat(format.wBitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return qt;
}

} // namespace

CQtAudioDevice::~CQtAudioDevice() {
    Close();
}

bool CQtAudioDevice::Open(const AUDIO_FORMAT& format, Deliver deliver) {
    Close();
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    const QAudioFormat qtFormat = QtFormat(format);
    if (input.isNull() || !input.isFormatSupported(qtFormat))
        return false;
    m_thread = std::make_unique<QThread>();
    auto* reader = new CAudioReader(std::move(deliver));
    reader->moveToThread(m_thread.get());
    QObject::connect(m_thread.get(), &QThread::finished, reader, &QObject::deleteLater);
    m_thread->start();
    // Shared with the queued call: after a timeout Open returns, and a late Begin still needs a
    // live promise to set.
    auto started = std::make_shared<std::promise<bool>>();
    std::future<bool> result = started->get_future();
    QMetaObject::invokeMethod(reader, [reader, input, qtFormat, started] {
        started->set_value(reader->Begin(input, qtFormat));
    });
    // get() is reached only when the result is ready; otherwise it would block past kWaitMs.
    const bool ok = result.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready && result.get();
    if (!ok)
        Close();
    return ok;
}

void CQtAudioDevice::Close() {
    if (!m_thread)
        return;
    m_thread->quit();
    // Destroying a QThread that is still running aborts the program, so the object is deleted only
    // after wait() succeeds.
    if (!m_thread->wait(kWaitMs)) {
        // Stuck in the audio system: the thread is left to end on its own;
        // the capture above it no longer takes its deliveries.
        (void)m_thread.release();
        return;
    }
    m_thread.reset();
}
