/*
 * Checks the conversion end to end: it records synthetic frames, converts the recording, and reads
 * the result back with libavformat directly, so the converter's output is not judged by its own
 * code alone. The media library is process-wide state, which fixes the order of the steps: the
 * unbound case runs first, then the library is loaded for the real conversion and the junk input,
 * and it is unloaded at the end.
 */
#include "video/AsfConverter.h"

#include "platform/ravelink/RavelinkRecorder.h"
#include "support/TempProgramFolder.h"
#include "video/MediaLibrary.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// A recording of 3 seconds at 5 frames a second.
void WriteRecording(const QString& path) {
    const QDateTime start(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime);
    CRavelinkRecorder recorder(CRavelinkFrame::Kind::B3, QSize(160, 120), 5, 0);
    ASSERT_TRUE(recorder.Open(path));
    for (int n = 0; n < 15; ++n) {
        QImage frame(160, 120, QImage::Format_RGB32);
        // The hue moves 20 degrees a frame, from 0 to 280 for n = 14, so it stays in the valid
        // range and no two pictures share a colour.
        frame.fill(QColor::fromHsv(n * 20, 255, 255));
        CRavelinkRecorder::FrameWritten written;
        // Frames are 200 ms apart to match 5 a second; the last one is stamped 2800 ms after the
        // start.
        ASSERT_TRUE(recorder.WriteFrame(frame, start.addMSecs(n * 200), written));
    }
    recorder.Close();
}

struct Probe {
    bool opened = false;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int width = 0;
    int frames = 0;
};

// What a common demuxer finds in the file.
Probe ProbeFile(const QString& path) {
    Probe probe;
    AVFormatContext* context = nullptr;
    // On failure libavformat frees the context itself, so the default probe can be returned
    // without closing.
    if (avformat_open_input(&context, QFile::encodeName(path).constData(), nullptr, nullptr) != 0)
        return probe;
    probe.opened =
        avformat_find_stream_info(context, nullptr) >= 0 && QByteArray(context->iformat->name) == "asf";
    // The result is a stream index, or a negative error code when there is no video stream; codec,
    // width and frames then keep their defaults.
    const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        probe.codec = context->streams[video]->codecpar->codec_id;
        probe.width = context->streams[video]->codecpar->width;
        AVPacket* packet = av_packet_alloc();
        while (av_read_frame(context, packet) >= 0) {
            // The comparison adds 1 for a packet of the video stream and 0 for others. The count
            // equals the pictures because each motion-JPEG packet holds one whole picture.
            probe.frames += packet->stream_index == video;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&context);
    return probe;
}

} // namespace

// The JPEG frames of a recording become an ASF file that a common demuxer
// opens: a motion-JPEG video stream with every picture. A file that is no
// recording, and a conversion without the media library, write nothing.
TEST(AsfConverter, WritesAnAsfFileOfTheFrames) {
    TempProgramFolder folder;
    const QString source = folder.File(QStringLiteral("r.mp4"));
    WriteRecording(source);
    const QString destination = folder.File(QStringLiteral("it's here.asf"));
    const auto never = [] { return false; };
    // Starting at 0 means the later check for 100 also proves that the progress callback ran.
    int last = 0;
    // This must come before the library is loaded, or the refusal would not be tested.
    EXPECT_FALSE(AsfConverter::Convert(
        source, destination, [](int) {}, never))
        << "library not bound";
    SetMediaLibraryPath(kSystemMediaLibrary);
    if (!LoadMediaLibrary())
        GTEST_SKIP() << "no media library on this machine";
    ASSERT_TRUE(AsfConverter::Convert(
        source, destination, [&](int percent) { last = percent; }, never));
    EXPECT_EQ(last, 100);
    EXPECT_TRUE(AsfConverter::IsAsfFile(destination));
    const Probe probe = ProbeFile(destination);
    EXPECT_TRUE(probe.opened);
    EXPECT_EQ(probe.codec, AV_CODEC_ID_MJPEG);
    EXPECT_EQ(probe.width, 160);
    EXPECT_EQ(probe.frames, 15);

    // The library is still loaded here, so this refusal comes from the input and not from a
    // missing library.
    folder.Write(QStringLiteral("junk.mp4"), QByteArray(1000, 'j'));
    EXPECT_FALSE(AsfConverter::Convert(
        folder.File(QStringLiteral("junk.mp4")), folder.File(QStringLiteral("j.asf")), [](int) {}, never));
    EXPECT_FALSE(folder.Exists(QStringLiteral("j.asf")));
    UnloadMediaLibrary();
    SetMediaLibraryPath(std::string());
}
