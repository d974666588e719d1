#include "video/AsfConverter.h"

#include "platform/ravelink/RavelinkRecordingFile.h"
#include "video/MediaLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace {

constexpr int kPollMs = 50;
// The first bytes of the ASF header object's GUID.
const QByteArray kAsfHeader("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);

// The frames as one motion-JPEG stream; the frame rate of the recording.
bool WriteMotionJpeg(CRavelinkRecordingFile& recording, QFile& out, double& frameRate) {
    QByteArray last;
    for (int frame = 0; frame < recording.FrameCount(); ++frame) {
        const QByteArray payload = recording.Payload(frame);
        if (!payload.startsWith("\xFF\xD8"))
            continue; // not a picture
        if (out.write(payload) != payload.size())
            return false;
        last = payload;
    }
    // The demuxer hands a picture on once the next one has come: the last
    // picture goes in twice, so that it is handed on too (its copy is not).
    if (out.write(last) != last.size())
        return false;
    const double seconds = double(recording.EndMs() - recording.StartMs()) / 1000;
    frameRate = seconds > 0 ? std::clamp((recording.FrameCount() - 1) / seconds, 1.0, 60.0) : 1.0;
    return out.flush();
}

// Runs the stream output until the input has ended; false on a stop or
// the time running out.
bool RunStreamOutput(const QString& destination, double frameRate, const QString& input,
                     const std::function<void(int)>& progress, const std::function<bool()>& stopRequested) {
    const MediaLibraryEntryPoints& vlc = MediaLibrary();
    const char* const args[] = {"--ignore-config", "--no-media-library", "-I", "dummy",
                                "--quiet",         "--no-audio"};
    libvlc_instance_t* instance = vlc.libvlc_new(int(std::size(args)), args);
    if (!instance)
        return false;
    libvlc_media_t* media = vlc.libvlc_media_new_path(instance, QFile::encodeName(input).constData());
    bool ended = false;
    if (media) {
        const QByteArray options[] = {
            QByteArrayLiteral(":demux=mjpeg"),
            ":mjpeg-fps=" + QByteArray::number(frameRate, 'f', 3),
            ":sout=#std{access=file,mux=asf,dst='" + QFile::encodeName(destination) + "'}",
            QByteArrayLiteral(":no-sout-all"),
        };
        for (const QByteArray& option : options)
            vlc.libvlc_media_add_option(media, option.constData());
        libvlc_media_player_t* player = vlc.libvlc_media_player_new_from_media(media);
        vlc.libvlc_media_release(media);
        std::atomic<int> end{0}; // 1 the input ended, 2 an error
        libvlc_event_manager_t* events = player ? vlc.libvlc_media_player_event_manager(player) : nullptr;
        const auto onEnd = [](const libvlc_event_t* event, void* data) {
            static_cast<std::atomic<int>*>(data)->store(event->type == libvlc_MediaPlayerEndReached ? 1 : 2);
        };
        if (events && vlc.libvlc_event_attach(events, libvlc_MediaPlayerEndReached, onEnd, &end) == 0 &&
            vlc.libvlc_event_attach(events, libvlc_MediaPlayerEncounteredError, onEnd, &end) == 0 &&
            vlc.libvlc_media_player_play(player) == 0) {
            QElapsedTimer timer;
            timer.start();
            while (end == 0 && timer.elapsed() < AsfConverter::kTimeoutMs && !stopRequested()) {
                progress(50);
                QThread::msleep(kPollMs);
            }
            ended = end == 1;
            vlc.libvlc_media_player_stop(player);
        }
        if (player)
            vlc.libvlc_media_player_release(player);
    }
    vlc.libvlc_release(instance);
    return ended;
}

} // namespace

bool AsfConverter::IsAsfFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kAsfHeader.size()) == kAsfHeader;
}

bool AsfConverter::Convert(const QString& source, const QString& destination,
                           const std::function<void(int percent)>& progress,
                           const std::function<bool()>& stopRequested) {
    CRavelinkRecordingFile recording;
    if (!IsMediaLibraryLoaded() || !recording.Open(source))
        return false;
    QTemporaryFile stream(QDir::temp().filePath(QStringLiteral("asf-source-XXXXXX.mjpg")));
    double frameRate = 1;
    if (!stream.open() || !WriteMotionJpeg(recording, stream, frameRate))
        return false;
    stream.close();
    // The stream output writes to a name of ours, never to one that could
    // change its chain; the result then takes the destination's name.
    QTemporaryFile output(QDir::temp().filePath(QStringLiteral("asf-output-XXXXXX.asf")));
    if (!output.open())
        return false;
    output.close();
    const bool ran =
        RunStreamOutput(output.fileName(), frameRate, stream.fileName(), progress, stopRequested);
    if (!ran || !IsAsfFile(output.fileName()))
        return false;
    QFile::remove(destination);
    if (!QFile::copy(output.fileName(), destination)) {
        QFile::remove(destination);
        return false;
    }
    progress(100);
    return true;
}
