#pragma once

#include <QString>

#include <optional>

class CAutoResetEvent;
class CTermDecoder;

// One upload to a decoder (firmware or loop file) as a job of the
// decoder library, followed by a once-a-second poll. A job that does not
// end within its time-out is given up, and the operator can give it up at
// any time; a given-up job's late end is ignored.
class CDecoderUpload {
public:
    enum class Kind { Firmware, LoopFile };
    struct Outcome {
        bool bTimedOut = false;
        int nResult = -1;    // the job's result, 0 success
        int nErrorLine = 0;  // loop files: the first line the decoder refused
    };
    static constexpr int kDefaultTimeoutPolls = 300;

    explicit CDecoderUpload(Kind kind) : m_kind(kind) {}
    ~CDecoderUpload();
    CDecoderUpload(const CDecoderUpload&) = delete;
    CDecoderUpload& operator=(const CDecoderUpload&) = delete;

    // The file before it is sent: the text to show for an empty path, a
    // file that cannot be read, an empty file; nullopt when it may go.
    struct FileTexts {
        unsigned empty;
        unsigned unreadable;
        unsigned emptyFile;
    };
    static std::optional<unsigned> CheckFile(const QString& path, const FileTexts& texts);
    // The message for a loop file's outcome: success, the decoder's verdict
    // with the line and error number (result - 1000), or a given-up job.
    static QString LoopFileResultText(const Outcome& outcome);

    // Starts the job with the decoder's address, port and login (mode for
    // loop files: 1 append, 0 overwrite); false when it did not start.
    bool Start(const CTermDecoder& decoder, const QString& path, int mode = 0);
    bool Running() const { return m_job >= 0; }
    // One poll: the outcome once the job ended or the time-out ran out.
    std::optional<Outcome> Poll();
    void Cancel();
    void SetTimeoutPolls(int polls) { m_timeoutPolls = polls; }

private:
    CAutoResetEvent& Event() const;

    const Kind m_kind;
    int m_job = -1;
    int m_polls = 0;
    int m_timeoutPolls = kDefaultTimeoutPolls;
};
