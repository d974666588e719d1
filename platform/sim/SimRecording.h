#pragma once

#include "platform/ravelink/RavelinkRecorder.h"
#include "platform/sim/SimRecordStore.h"

#include <QFile>
#include <QImage>
#include <QSize>

// One recording of a server's channel in its store: the framed recording
// (B2 frames), its frame index and its index entry, whose end time follows
// every frame.
//
// Frame index: a 1024-byte header ("PLENVAROSTEAD" NUL-padded to 16 bytes;
// int32 version 1 at 16; the stream's codec at 20, frame rate at 24, width
// and height as int16 at 28 and 30, audio at 32; int32 start time at 40,
// end time at 44, record-reason bits at 48; zeros), then one 16-byte entry
// per frame: int32 sequence number from 1, 1 for a key frame else 0, time
// (seconds since 1970), byte offset of the frame in the recording.
class CSimRecording {
public:
    static constexpr int kFrameIndexHeaderSize = 1024;
    static constexpr int kFrameIndexEntrySize = 16;
    static constexpr int kCodec = 0x1C;

    struct Stream {
        QSize size;
        int frameRate = 1;
        bool audio = false;
    };

    CSimRecording(CSimRecordStore& store, int channel, int reasons, const Stream& stream);
    ~CSimRecording();
    CSimRecording(const CSimRecording&) = delete;
    CSimRecording& operator=(const CSimRecording&) = delete;

    // Creates the files; false when the store cannot take the recording.
    bool Open(const QDateTime& time);
    bool WriteFrame(const QImage& frame, const QDateTime& time);
    void Close();

    int Reasons() const { return m_reasons; }
    const QDateTime& Started() const { return m_started; }

private:
    bool WriteFrameIndexHeader(int64_t start);
    void AppendFrameIndexEntry(const CRavelinkRecorder::FrameWritten& written);

    CSimRecordStore& m_store;
    const int m_channel;
    const int m_reasons;
    const Stream m_stream;
    CRavelinkRecorder m_recorder;
    CSimRecordStore::NewRecording m_files;
    QFile m_frameIndex;
    int m_frames = 0;
    QDateTime m_started;
};
