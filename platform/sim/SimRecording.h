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
// Frame index: FRAME_INDEX_HEADER (codec kCodec), then one FRAME_INDEX_ENTRY
// per frame.
class CSimRecording {
public:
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
