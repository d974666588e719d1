/*
 * Runs one firmware or loop file upload as a job of the decoder library. Start launches the job
 * and stores its number in m_job, where -1 means no job; Poll is then called repeatedly until it
 * returns an outcome, which it does once per job. Cancel and the time-out only forget the number,
 * so the library may still signal the event of a forgotten job. Poll therefore takes the event as
 * a hint and asks the library for the job's result before ending it.
 */
#include "tvwall/DecoderUpload.h"

#include "common/AutoResetEvent.h"
#include "common/Lang.h"
#include "common/TextCodec.h"
#include "platform/marrowel/Marrowel.h"
#include "tvwall/TermDecoder.h"

#include <QFile>

namespace {

constexpr int kStillRunning = -1;

} // namespace

CDecoderUpload::~CDecoderUpload()
{
    Cancel();
}

CAutoResetEvent& CDecoderUpload::Event() const
{
    // The library may set an event long after its job was given up, so the
    // events of each kind live as long as the process.
    static CAutoResetEvent* const events[] = {new CAutoResetEvent, new CAutoResetEvent};
    // Indexed by the order of Kind; all uploads of the same kind share one event.
    return *events[int(m_kind)];
}

std::optional<unsigned> CDecoderUpload::CheckFile(const QString& path, const FileTexts& texts)
{
    if (path.isEmpty())
        return texts.empty;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return texts.unreadable;
    if (file.size() <= 0)
        return texts.emptyFile;
    return std::nullopt;
}

QString CDecoderUpload::LoopFileResultText(const Outcome& outcome)
{
    if (outcome.bTimedOut)
        return GetLangString(666); // "升级失败!"
    if (outcome.nResult == 0)
        return GetLangString(679); // "升级完毕,轮巡列表升级成功!"
    struct Verdict {
        int result;
        unsigned text;
    };
    // No such channel, more than 100 steps, text too long, format, dwell
    // time, line too long; anything else: failed.
    constexpr Verdict kVerdicts[] = {{894, 680}, {800, 681}, {799, 682}, {798, 684}, {797, 683}, {796, 685}};
    // The text for any result that is not in the table.
    unsigned text = 686;
    for (const Verdict& verdict : kVerdicts)
        if (verdict.result == outcome.nResult)
            text = verdict.text;
    // The error number is negative for the listed results: 800 picks text 681 and is shown as
    // -200.
    return FormatLangString(text, int(int16_t(outcome.nErrorLine)), int(int16_t(outcome.nResult - 1000)));
}

bool CDecoderUpload::Start(const CTermDecoder& decoder, const QString& path, int mode)
{
    if (Running())
        return false;
    const QByteArray address = TextCodec::Encode(decoder.m_strAddress);
    const QByteArray user = TextCodec::Encode(decoder.m_strUser);
    const QByteArray password = TextCodec::Encode(decoder.m_strPassword);
    const QByteArray file = QFile::encodeName(path);
    const auto port = uint16_t(decoder.m_nPort);
    CAutoResetEvent& event = Event();
    // Clears a signal left by an earlier upload of this kind, which would otherwise wake the first
    // poll.
    event.Reset();
    switch (m_kind) {
    case Kind::Firmware:
        m_job = MarrowelUploadFirmware(address.constData(), user.constData(), password.constData(), file.constData(),
                                       &event, port);
        break;
    case Kind::LoopFile:
        m_job = MarrowelUploadLoopFile(address.constData(), user.constData(), password.constData(),
                                       file.constData(), mode, &event, port);
        break;
    }
    // Any negative job number becomes -1, the single value for no job.
    m_job = m_job < 0 ? -1 : m_job;
    m_polls = 0;
    return Running();
}

std::optional<CDecoderUpload::Outcome> CDecoderUpload::Poll()
{
    if (!Running())
        return std::nullopt;
    // A signal left by a job given up earlier leaves this one running.
    if (Event().Wait(0)) {
        const int result = MarrowelGetJobResult(m_job);
        if (result != kStillRunning) {
            Outcome outcome;
            outcome.nResult = result;
            outcome.nErrorLine = MarrowelGetJobErrorLine(m_job);
            // Cleared before returning, so the next Poll gives nullopt and Start is possible
            // again.
            m_job = -1;
            return outcome;
        }
    }
    // Counts calls, not time: at one poll a second the default of 300 gives up after five minutes,
    // on the 300th poll without an end.
    if (++m_polls < m_timeoutPolls)
        return std::nullopt;
    m_job = -1;
    Outcome outcome;
    outcome.bTimedOut = true;
    return outcome;
}

void CDecoderUpload::Cancel()
{
    // Makes no library call; the job is merely no longer followed.
    m_job = -1;
}
