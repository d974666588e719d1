/*
 * Runs uploads as numbered jobs. Start records an outcome marked as running, queues the work on
 * the timer thread and returns the number; the queued step checks login and file, stores the final
 * outcome and then sets the caller's event. Result and ErrorLine read the same map under the
 * mutex. A loop file is parsed to its end before the decoder's loops are touched, so a bad line
 * leaves them as they were.
 */
#include "platform/marrowel/MarrowelJobs.h"

#include "common/TextCodec.h"
#include "common/AutoResetEvent.h"
#include "platform/marrowel/Marrowel.h"
#include "platform/sim/SimDecoder.h"
#include "platform/sim/SimSite.h"
#include "platform/sim/SimTimerThread.h"

#include <QFile>
#include <QFileInfo>

#include <set>
#include <vector>

namespace {

constexpr int kJobTimeMs = 100; // for an address without a decoder
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// Returns false, with the entry untouched, unless there are exactly eight fields and the four
// numbers are in range. The split is at each comma, so a field cannot contain one. With 4
// channels, "3,Gate,host,8000,u,p,2,10" is accepted, while the same line with channel 4 is not.
bool ParseLoopLine(const QByteArray& line, DECODER_LOOP_ENTRY& entry, int channels) {
    const QStringList fields = TextCodec::Decode(line).split(QLatin1Char(','));
    if (fields.size() != 8)
        return false;
    bool ok[5] = {};
    const int channel = fields[0].trimmed().toInt(&ok[0]);
    const int port = fields[3].trimmed().toInt(&ok[1]);
    const int camera = fields[6].trimmed().toInt(&ok[2]);
    const int dwell = fields[7].trimmed().toInt(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || channel < 0 || channel >= channels || port <= 0 || port > 0xFFFF ||
        camera < 0 || camera > 0xFF || dwell <= 0)
        return false;
    entry = {};
    TextCodec::EncodeFixed(fields[1].trimmed(), entry.szDisplayText, sizeof entry.szDisplayText);
    TextCodec::EncodeFixed(fields[2].trimmed(), entry.szServerAddress, sizeof entry.szServerAddress);
    entry.byDecoderChannel = uint8_t(channel);
    entry.byCameraChannel = uint8_t(camera);
    entry.wThree = 3;
    entry.wServerPort = uint16_t(port);
    TextCodec::EncodeFixed(fields[4].trimmed(), entry.szUser, sizeof entry.szUser);
    TextCodec::EncodeFixed(fields[5].trimmed(), entry.szPassword, sizeof entry.szPassword);
    entry.nDwellSeconds = dwell;
    return true;
}

} // namespace

int CMarrowelJobs::Start(Kind kind, const Target& target, const QString& file, int mode, CAutoResetEvent* event,
                         CSimTimerThread& thread) {
    if (!event)
        return -1;
    int job = 0;
    {
        std::lock_guard lock(m_mutex);
        job = m_next++;
        m_jobs[job] = Outcome();
    }
    std::shared_ptr<CSimDecoder> decoder = CSimSite::Instance().FindDecoder(target.address, target.port);
    // The decoder is looked up here just for its upload time; Run looks it up again when the job
    // is due.
    const int time = decoder ? decoder->UploadTime() : kJobTimeMs;
    if (time < 0)
        return job; // a job that never ends
    // The event is held as a bare pointer, so it must outlive the job, as must this object.
    thread.Post(this, time, [this, job, kind, target, file, mode, event] {
        const Outcome outcome = Run(kind, target, file, mode);
        {
            // The outcome is stored before the event is set, so a caller woken by the event reads
            // the final result and not kRunning.
            std::lock_guard lock(m_mutex);
            m_jobs[job] = outcome;
        }
        event->Set();
    });
    return job;
}

int CMarrowelJobs::Result(int job) const {
    std::lock_guard lock(m_mutex);
    auto it = m_jobs.find(job);
    // An unknown job number reads the same as a job still running.
    return it == m_jobs.end() ? kRunning : it->second.result;
}

uint16_t CMarrowelJobs::ErrorLine(int job) const {
    std::lock_guard lock(m_mutex);
    auto it = m_jobs.find(job);
    return it == m_jobs.end() ? 0 : it->second.errorLine;
}

CMarrowelJobs::Outcome CMarrowelJobs::Run(Kind kind, const Target& target, const QString& file, int mode) {
    CSimSite& site = CSimSite::Instance();
    std::shared_ptr<CSimDecoder> decoder = site.FindDecoder(target.address, target.port);
    if (!decoder || !decoder->CheckLogin(target.user, target.password))
        return {kUnreachable, 0};
    const QFileInfo info(file);
    // Indexed by the value of Kind, so the order here must follow the enum, and a new kind needs
    // its suffix at the matching place.
    static const char* const kSuffix[] = {"itm", "jpg", "ini"};
    if (!info.isFile() || info.size() <= 0 || info.size() > kMaxFileBytes ||
        info.suffix().compare(QLatin1String(kSuffix[int(kind)]), Qt::CaseInsensitive) != 0)
        return {kBadFile, 0};
    site.Log({QStringLiteral("MarrowelUpload"), decoder->Name(), -1, {int(kind), mode}, info.fileName().toUtf8()});
    return kind == Kind::LoopFile ? LoadLoopFile(*decoder, file, mode) : Outcome{decoder->UploadResult(), 0};
}

CMarrowelJobs::Outcome CMarrowelJobs::LoadLoopFile(CSimDecoder& decoder, const QString& file, int mode) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {kBadFile, 0};
    std::vector<DECODER_LOOP_ENTRY> entries;
    const QList<QByteArray> lines = input.readAll().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        DECODER_LOOP_ENTRY entry;
        // Skipped lines count too, so the number matches the file: a bad line after two comment
        // lines gives i = 2 and is reported as 3. Numbers above 65535 are reported as 65535.
        if (!ParseLoopLine(line, entry, decoder.ChannelCount()))
            return {kBadFile, uint16_t(qMin(i + 1, 0xFFFF))};
        entries.push_back(entry);
    }
    std::set<int> replaced;
    for (const DECODER_LOOP_ENTRY& entry : entries) {
        const int channel = entry.byDecoderChannel;
        // insert reports true just for a channel's first entry, so mode 0 empties each channel
        // once and its later steps are appended. Entries for channels 1, 1, 2 clear 1, add two
        // steps, clear 2, add one.
        if (mode == 0 && replaced.insert(channel).second) {
            DECODER_LOOP_ENTRY old;
            while (decoder.GetLoopEntry(channel, 0, old) > 0)
                decoder.DeleteLoopEntry(channel, 0);
        }
        DECODER_LOOP_ENTRY existing;
        // The return value serves as the number of steps present and so as the index after the
        // last one; a negative return counts as none.
        const int count = qMax(0, decoder.GetLoopEntry(channel, 0, existing));
        decoder.SetLoopEntry(channel, count, entry);
    }
    return {kSuccess, 0};
}
