/*
 * Downloads a remote file or a time span into a temporary file and blocks until the SDK's download
 * ends or the idle limit is reached. The arguments' kind selects the SDK call; after that both
 * kinds share one polling loop, one close and one final check. On success the caller owns the
 * returned file and has to delete it.
 */
#include "player/RemoteFetch.h"

#include "platform/quistal/Quistal.h"
#include "platform/quistal/QuistalTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>

namespace {
constexpr int kPollMs = 100;

} // namespace

QString RemoteFetch::Fetch(const PlayerArgs& args, const std::function<void(int percent)>& progress) {
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("brindleview-XXXXXX.mp4")));
    // The file must outlive this object, since its path is returned; from here each failure has to
    // remove it by hand.
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    // Opening creates the file and settles its unique name; it is then closed, as the SDK is given
    // the path and not this handle.
    const QString local = file.fileName();
    file.close();
    // Named locals keep the encoded bytes alive behind the constData pointers passed below.
    const QByteArray address = args.address.toLocal8Bit();
    const QByteArray user = args.user.toLocal8Bit();
    const QByteArray password = args.password.toLocal8Bit();
    const QByteArray server = args.server.toLocal8Bit();
    const QByteArray destination = QFile::encodeName(local);
    // Stays -1 for any other kind: the loop is skipped and there is nothing to close.
    int download = -1;
    if (args.kind == PlayerArgs::kRemoteFile) {
        download = QUISTAL_StartDownload(address.constData(), user.constData(), password.constData(),
                                         args.path.toLocal8Bit().constData(), destination.constData(),
                                         uint16_t(args.port), 0, 0, 0, server.constData());
    } else if (args.kind == PlayerArgs::kRemoteTime) {
        const QUISTAL_TIME start = QuistalTimeOf(args.start);
        const QUISTAL_TIME end = QuistalTimeOf(args.end);
        download = QUISTAL_StartTimeDownload(address.constData(), user.constData(), password.constData(),
                                             args.channel, &start, &end, destination.constData(),
                                             uint16_t(args.port), 0, nullptr, nullptr, server.constData());
    }
    int state = 0;
    QElapsedTimer idle;
    idle.start();
    // The state is read before the idle time is tested, so the check after the loop sees the
    // latest one; a negative state ends the loop.
    while (download >= 1 && (state = QUISTAL_GetDownloadProgress(download)) >= 0 &&
           idle.elapsed() < kIdleLimitMs) {
        if (state > 0) {
            idle.restart();
            if (progress)
                progress(state);
        }
        // The caller's thread is held here, so pending events are handled between polls to keep
        // its windows responding.
        QCoreApplication::processEvents();
        QThread::msleep(kPollMs);
    }
    // Closed before the local file is removed or handed over.
    if (download >= 1)
        QUISTAL_CloseDownload(download);
    if (state != QUISTAL_DOWNLOAD_FINISHED) {
        QFile::remove(local);
        return QString();
    }
    return local;
}
