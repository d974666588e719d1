/*
 * Turns the search dialog's combo indexes, dates and login fields into a local search condition or
 * a remote request, and turns found records into row texts, file names, menu states and player
 * arguments. The two check methods return the first problem as a text number and the control to
 * focus; the methods that build the condition and the request do not run them. Channels are
 * one-based in the form and zero-based in conditions, requests and records, so 0 (every channel)
 * goes out as -1 and one is added back for display. The RecordResults functions keep no state and
 * work from their arguments alone.
 */
#include "storage/RecordSearchForm.h"

#include "common/LocalTimeFields.h"
#include "common/TextCodec.h"
#include "platform/garvish/NetFileRequestTimes.h"

#include <QFile>
#include <cstring>

namespace {

// Indexed by the trigger combo, so the order has to follow it. Entry 0 stands for every trigger,
// the others hold one bit each: index 3 gives 4 and index 8 gives 256.
constexpr uint32_t kLocalMasks[] = {255, 1, 2, 4, 8, 16, 32, 64, 256};
constexpr int kMaxByTimeSeconds = 7200;

QString TimeText(int64_t time) {
    return QDateTime::fromSecsSinceEpoch(time, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// A text's position in the list becomes fileType, so the order has to agree with kTypes in
// LocalType and with RemoteKind, which takes index 1 of the front-end list as JPEG.
std::vector<unsigned> RecordSearchForm::FileTypeTexts(int source) {
    if (source == kFrontEnd)
        return {396, 397};
    return {394, 395, 500, 397, 262};
}

uint32_t RecordSearchForm::LocalMask(int trigger) {
    return trigger >= 0 && trigger < int(std::size(kLocalMasks)) ? kLocalMasks[trigger] : 255;
}

// With position codes the index itself is sent: trigger 3 goes out as 3, otherwise as mask 4.
// Positions above 4 become 0. Trigger 0 and indexes outside the table give 0xFFFF in both modes.
uint32_t RecordSearchForm::RemoteMask(int trigger, bool positionCodes) {
    if (trigger <= 0 || trigger >= int(std::size(kLocalMasks)))
        return 0xFFFF;
    if (!positionCodes)
        return kLocalMasks[trigger];
    return trigger <= 4 ? uint32_t(trigger) : 0;
}

int RecordSearchForm::LocalType(int fileType) {
    constexpr int kTypes[] = {1, 4, 5, 2, 3};
    return fileType >= 0 && fileType < int(std::size(kTypes)) ? kTypes[fileType] : 1;
}

std::optional<RecordSearchForm::Problem> RecordSearchForm::CheckSearch() const {
    if (source == kFrontEnd && server.isEmpty())
        return Problem{148, kServerName};
    if (source == kServer) {
        if (address.isEmpty())
            return Problem{168, kAddress};
        if (user.isEmpty())
            return Problem{169, kUser};
        if (password.isEmpty())
            return Problem{170, kPassword};
    }
    // Equal times are refused too, and the dates are ignored while byTime is off.
    if (byTime && start >= end)
        return Problem{261, kStart};
    return std::nullopt;
}

std::optional<RecordSearchForm::Problem> RecordSearchForm::CheckTimes() const {
    if (channel == 0)
        return Problem{498, kChannel};
    // Negative when the end comes first, which the front-end source refuses as well. A span of
    // exactly 7200 seconds passes, 7201 does not.
    const qint64 span = start.secsTo(end);
    if (source == kFrontEnd && (span < 0 || span > kMaxByTimeSeconds))
        return Problem{499, kStart};
    return std::nullopt;
}

RECORD_SEARCH_COND RecordSearchForm::LocalCondition() const {
    // Zeroed first, because the date and time fields are filled only when byTime is set.
    RECORD_SEARCH_COND cond{};
    cond.byTime = byTime ? 1 : 0;
    if (byTime) {
        PutLocalTime(start.toSecsSinceEpoch(), cond.startYear, cond.startMonth, cond.startDay, cond.startHour,
                     cond.startMinute, cond.startSecond);
        PutLocalTime(end.toSecsSinceEpoch(), cond.endYear, cond.endMonth, cond.endDay, cond.endHour, cond.endMinute,
                     cond.endSecond);
    }
    TextCodec::EncodeFixed(server, cond.server, sizeof(cond.server));
    cond.type = LocalType(fileType);
    cond.channel = channel - 1;
    cond.reasonMask = LocalMask(trigger);
    return cond;
}

// The front-end combo has two entries, so its index cannot go through LocalType, where 1 means
// ASF.
int RecordSearchForm::RemoteKind() const {
    if (source == kFrontEnd)
        return fileType == 1 ? 2 : 1;
    return LocalType(fileType);
}

_NETFILE_REQUEST RecordSearchForm::RemoteRequest(const QString& serverName, bool positionCodes) const {
    _NETFILE_REQUEST request{};
    TextCodec::EncodeFixed(serverName, request.server, sizeof(request.server));
    request.channel = channel - 1;
    request.fileType = RemoteKind();
    request.reasonMask = RemoteMask(trigger, positionCodes);
    request.byTime = byTime ? 1 : 0;
    // The times are set even when byTime is 0, unlike in LocalCondition.
    SetRequestTimes(request, start.toLocalTime(), end.toLocalTime());
    return request;
}

namespace RecordResults {

// page is zero-based. Page 1 of 3 shows 2 with every button enabled; page 0 of 3 disables first
// and previous. A single page shows 1 but leaves all controls off.
PageControls Pages(int page, int pageCount) {
    PageControls controls;
    controls.shownPage = pageCount > 0 ? page + 1 : 0;
    if (pageCount <= 1)
        return controls;
    controls.gotoPage = true;
    controls.first = controls.previous = page > 0;
    controls.next = controls.last = page < pageCount - 1;
    return controls;
}

// Numbering runs on across pages: page 2 with 20 rows a page and row 4 gives 2 * 20 + 4 + 1 = 45.
// A size of 1572864 bytes is shown as 1.50.
QStringList RowTexts(const FILE_SEARCH_RECORD& record, int page, int pageSize, int row) {
    return {QString::number(page * pageSize + row + 1),
            TextCodec::DecodeField(record.server, sizeof(record.server)),
            QString::number(record.channel + 1),
            QString::asprintf("%.2f", double(record.size) / 1024 / 1024),
            TimeText(record.start),
            TimeText(record.end)};
}

QString DefaultFileName(const QString& server, int channel, int64_t start, int type) {
    const QDateTime time = QDateTime::fromSecsSinceEpoch(start, Qt::LocalTime);
    QString name = QStringLiteral("%1_%2_%3")
                       .arg(server)
                       .arg(channel)
                       .arg(time.toString(QStringLiteral("yyyyMMdd_HHmmss")));
    switch (type) {
    case 2:
        return name + QStringLiteral(".jpg");
    case 3:
        return name + QStringLiteral(".bmp");
    case 4:
        return name + QStringLiteral(".asf");
    default:
        // Types 1 and 5, like unknown types, leave without an extension; DownloadName relies on
        // this to append its own without doubling one.
        return name;
    }
}

QString DownloadName(const FILE_SEARCH_RECORD& record, int kind, bool remote) {
    (void)remote;
    const QString name = DefaultFileName(TextCodec::DecodeField(record.server, sizeof(record.server)),
                                         record.channel + 1, record.start, kind);
    if (kind == 1)
        return name + QStringLiteral(".mp4");
    if (kind == 5)
        return name + QStringLiteral(".264");
    return name;
}

// The values are download, convert and play, in that order. Local results never offer conversion,
// and remote pictures can only be downloaded.
MenuState Menu(bool remote, int kind) {
    if (!remote)
        return {true, false, true};
    if (kind == 1 || kind == 5)
        return {true, true, true};
    if (kind == 4)
        return {true, false, true};
    return {true, false, false};
}

QString RemoteBaseName(const QString& path) {
    // Both separators count, whichever comes last. With neither, both searches give -1 and the cut
    // at 0 keeps the whole text; a path ending in a separator gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(cut + 1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString Extension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1);
}

bool StartsWithFtyp(const QString& path) {
    QFile file(path);
    // The explicit length is needed because the bytes begin with zeros, which would otherwise end
    // the text at once. A file shorter than eight bytes compares unequal.
    static const QByteArray kFtyp("\x00\x00\x00\x18\x66\x74\x79\x70", 8);
    return file.open(QIODevice::ReadOnly) && file.read(8) == kFtyp;
}

QStringList LocalPlayArgs(const QString& path) {
    return {path};
}

// The player gets these by position, with "*far" second to mark a remote file, so the order must
// not change.
QStringList RemotePlayArgs(const QString& path, const QByteArray& address, int port, const QByteArray& user,
                           const QString& passwordRef, const QString& server) {
    return {path,
            QStringLiteral("*far"),
            QString::fromLocal8Bit(address),
            QString::number(port),
            QString::fromLocal8Bit(user),
            passwordRef,
            QStringLiteral("'%1'").arg(server)};
}

// Packs the whole request into a single argument, the fields joined by "+-+" in a fixed order
// after the "*nfstime" mark. The times are written as given, without conversion to local time.
QString TimePlayArg(const QString& server, const QString& address, int port, const QString& user,
                    const QString& passwordRef, int channel, const QDateTime& start, const QDateTime& end) {
    const QString format = QStringLiteral("yyyyMMddHHmmss");
    return QStringList{QStringLiteral("*nfstime"),
                       server,
                       address,
                       QString::number(port),
                       user,
                       passwordRef,
                       QString::number(channel),
                       start.toString(format),
                       end.toString(format)}
        .join(QStringLiteral("+-+"));
}

} // namespace RecordResults
