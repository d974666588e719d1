#pragma once

#include "platform/garvish/Garvish.h"
#include "storage/FileListIndex.h"
#include "storage/RecordSearchCond.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The record search dialog's values and rules, without widgets. Sources:
// the local disks, a server of the device tree ("front-end"), a server
// given by address and login. File-type and trigger indexes are those of
// the dialog's combo boxes.
struct RecordSearchForm {
    enum Source { kLocal = 0, kFrontEnd = 1, kServer = 2 };
    // The dialog's controls, where a check sends the focus.
    enum Control {
        kServerName = 1057,
        kChannel = 1056,
        kAddress = 1062,
        kUser = 1075,
        kPassword = 1076,
        kStart = 1058
    };
    // Local file-type indexes: MP4, ASF, H.264, JPEG, BMP; front-end: video, JPEG.
    enum LocalFileType { kMp4 = 0, kAsf = 1, kH264 = 2, kJpeg = 3, kBmp = 4 };

    QString server;
    int channel = 0; // 0 every channel, n channel n
    int fileType = 0;
    int trigger = 0;
    int source = kLocal;
    bool byTime = true;
    QDateTime start;
    QDateTime end;
    QString address;
    int port = 3000;
    QString user;
    QString password;

    struct Problem {
        unsigned textId;
        int focus;
        bool operator==(const Problem&) const = default;
    };

    // The texts of the file-type combo for a source.
    static std::vector<unsigned> FileTypeTexts(int source);
    // The trigger's reason mask: local (all = 255) and remote (all =
    // 0xFFFF; a server that counts reasons by position gets the position).
    static uint32_t LocalMask(int trigger);
    static uint32_t RemoteMask(int trigger, bool positionCodes);
    // The file type of a local file-type index (1 MP4, 4 ASF, 5 H.264, 2 JPEG, 3 BMP).
    static int LocalType(int fileType);

    // Local JPEG and BMP searches take every trigger.
    bool TriggerEnabled() const { return source != kLocal || (fileType != kJpeg && fileType != kBmp); }
    bool AddressEnabled() const { return source == kServer; }
    bool ByTimeButtonsEnabled() const { return source != kLocal; }

    // The checks of a search: the source's required fields, a start before the end.
    std::optional<Problem> CheckSearch() const;
    // The checks of a download or play by time: a channel, and for the
    // front-end source at most two hours.
    std::optional<Problem> CheckTimes() const;

    RECORD_SEARCH_COND LocalCondition() const;
    // The result kind of a remote search: front-end 2 for JPEG, else 1;
    // the server source as the local type.
    int RemoteKind() const;
    _NETFILE_REQUEST RemoteRequest(const QString& serverName, bool positionCodes) const;
};

// The result list, its pages and the commands on a result.
namespace RecordResults {

struct PageControls {
    bool first = false, previous = false, next = false, last = false, gotoPage = false;
    int shownPage = 0; // the go-to field: 1-based, 0 without pages
};
PageControls Pages(int page, int pageCount);

// No., server, channel, size in MB, start and end (local time).
QStringList RowTexts(const FILE_SEARCH_RECORD& record, int page, int pageSize, int row);

// server_channel_yyyymmdd_hhmmss with the extension of the local type
// (1 and 5 get none here: see DownloadName).
QString DefaultFileName(const QString& server, int channel, int64_t start, int type);
// The name a download proposes for a record of the result kind.
QString DownloadName(const FILE_SEARCH_RECORD& record, int kind, bool remote);

struct MenuState {
    bool download = true, convert = true, play = true;
};
MenuState Menu(bool remote, int kind);

// The part of a remote path after its last separator ('\\' or '/'); empty
// for "." and "..", which never name a copy.
QString RemoteBaseName(const QString& path);
// The text after the last '.', compared case-sensitively by the caller.
QString Extension(const QString& path);
// A file that begins with a 24-byte "ftyp" box goes to the desktop's opener.
bool StartsWithFtyp(const QString& path);

// The arguments of the MP4 player: a local file; a remote file (the
// password as a reference to a file only the user can read); a remote
// range by time.
QStringList LocalPlayArgs(const QString& path);
QStringList RemotePlayArgs(const QString& path, const QByteArray& address, int port, const QByteArray& user,
                           const QString& passwordRef, const QString& server);
QString TimePlayArg(const QString& server, const QString& address, int port, const QString& user,
                    const QString& passwordRef, int channel, const QDateTime& start, const QDateTime& end);

} // namespace RecordResults
