#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "config/DeviceAddSources.h"

class CRecGroup;
class CDeviceManageForm;

// Rules of the stream camera dialog, free of widgets. GUI thread.

// name, or "name_N" with the first N from 1 that no server of tree has;
// without a tree or a clash the name itself. Counts on past 3000 rather than
// return a taken name.
QString MakeUniqueServerName(const CRecGroup* tree, const QString& name);

// A device text as a server (and folder) name: without \/:*?"<>|, control
// characters and "..".
QString CleanServerName(const QString& name);

// A URL split into the URL without credentials and the user and password it
// carried (percent-decoded).
struct STREAM_URL_PARTS {
    QString strUrl;
    QString strUser;
    QString strPassword;
};
STREAM_URL_PARTS SplitUrlCredentials(const QString& url);
// url with "user:password@" after the first "://", every character of both
// that is not unreserved percent-encoded.
QString UrlWithCredentials(const QString& url, const QString& user, const QString& password);
// The dotted IPv4 host of an rtsp URL ("rtsp://host[:port]/..."), else empty.
QString ExtractDeviceAddress(const QString& url);
// Empty, or nothing left once the five known scheme prefixes are removed.
bool IsUrlRefused(const QString& url);

// The network cache typed in milliseconds: empty gives 1000, otherwise the
// leading decimal number (no digits give 0); below 0 is refused (nullopt).
std::optional<int> ParseNetworkCache(const QString& text);

// The history of accepted URLs (inphis.ini), newest first, at most five.
class CStreamHistory {
public:
    static constexpr int kMaxEntries = 5;

    void Load(const QString& iniPath);
    bool Save(const QString& iniPath) const;
    // Ignores empty texts and texts held already (letter case ignored).
    void AddEntry(const QString& url);
    // Moves the first entry containing typed (letter case ignored) to the top.
    bool MatchEntry(const QString& typed);
    const QStringList& Entries() const { return m_entries; }

private:
    QStringList m_entries;
};

// The add command of the stream dialog. The probe opens a URL and answers
// whether it played; askCredentials asks the operator (nullopt: cancelled);
// elapsedMs is a monotonic clock in milliseconds.
struct StreamAddForm {
    static constexpr int kUrlInvalidText = 963;
    static constexpr int kAuthRetryWindowMs = 3000;

    QString strName; // the name edit
    QString strUrl;  // the URL edit
    STREAM_RESULT result;

    struct CREDENTIALS {
        QString strUser;
        QString strPassword;
    };
    using Probe = std::function<bool(const QString& url)>;
    using AskCredentials = std::function<std::optional<CREDENTIALS>()>;
    using Elapsed = std::function<qint64()>;

    enum class Outcome { Accepted, Refused, Cancelled };

    // A URL typed with credentials gives them to the results and keeps the
    // bare URL in the edit. Sets the name result (the edit shows it) and tries the URL.
    Outcome Add(const CDeviceManageForm& owner, const Probe& probe, const AskCredentials& ask,
                const Elapsed& elapsedMs);

private:
    void ResolveName(const CDeviceManageForm& owner);
    Outcome Accept(const QString& bareUrl);
};
