/*
 * Holds the text rules for stream names and URLs, the URL history and the add sequence. Add
 * settles the name, splits credentials off the URL and probes the bare URL; if that fails quickly,
 * it probes once more with credentials put back in. Either success ends in Accept, which stores
 * the bare URL. The history passes loaded texts through AddEntry, so the rules for new entries
 * hold for them as well, and Save keeps the order that MatchEntry has changed.
 */
#include "config/StreamForm.h"

#include "common/GlobalHelpers.h"
#include "common/IniFile.h"
#include "config/DeviceManageForm.h"
#include "model/RecGroup.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const char* const kSchemes[] = {"rtsp://", "rtmp://", "udp://", "tcp://", "file://"};
const QString kHistorySection = QStringLiteral("INPUT_HISTORY");
constexpr int kHistoryValueBytes = 260;

} // namespace

QString MakeUniqueServerName(const CRecGroup* tree, const QString& name)
{
    if (!tree || !tree->FindServerByName(name, nullptr))
        return name;
    // Ends because a tree holds a finite number of names. With "cam" and "cam_1" taken, the result
    // is "cam_2".
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(name).arg(n);
        if (!tree->FindServerByName(candidate, nullptr))
            return candidate;
    }
}

QString CleanServerName(const QString& name)
{
    QString clean;
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control || QStringLiteral("\\/:*?\"<>|").contains(c))
            continue;
        clean.append(c);
    }
    // Runs after the character filter, which can bring dots together: ".:." has become "..". Dots
    // go in pairs, so "a...b" gives "a.b".
    while (clean.contains(QStringLiteral("..")))
        clean.remove(QStringLiteral(".."));
    clean = clean.trimmed();
    // A single dot would mean the current folder as a folder name. The empty result makes
    // ResolveName take a generated name.
    return clean == QStringLiteral(".") ? QString() : clean;
}

STREAM_URL_PARTS SplitUrlCredentials(const QString& url)
{
    const qsizetype start = url.indexOf(QStringLiteral("://"));
    if (start < 0)
        return {url, {}, {}};
    const qsizetype hostStart = start + 3;
    qsizetype hostEnd = url.indexOf(u'/', hostStart);
    if (hostEnd < 0)
        hostEnd = url.size();
    const qsizetype at = url.lastIndexOf(u'@', hostEnd - 1);
    if (at < hostStart)
        return {url, {}, {}};
    const QString userInfo = url.mid(hostStart, at - hostStart);
    const qsizetype colon = userInfo.indexOf(u':');
    const auto decode = [](const QString& text) { return QUrl::fromPercentEncoding(text.toUtf8()); };
    return {url.left(hostStart) + url.mid(at + 1), decode(userInfo.left(colon)),
            colon < 0 ? QString() : decode(userInfo.mid(colon + 1))};
}

QString UrlWithCredentials(const QString& url, const QString& user, const QString& password)
{
    const qsizetype start = url.indexOf(QStringLiteral("://"));
    if (start < 0)
        return url;
    // Encoding keeps separators inside the values apart from the real ones: password "a@b" becomes
    // "a%40b", which SplitUrlCredentials decodes again.
    const QString userInfo = QString::fromLatin1(QUrl::toPercentEncoding(user)) + u':' +
                             QString::fromLatin1(QUrl::toPercentEncoding(password)) + u'@';
    return QString(url).insert(start + 3, userInfo);
}

QString ExtractDeviceAddress(const QString& url)
{
    const QString scheme = QStringLiteral("rtsp://");
    const qsizetype start = url.indexOf(scheme);
    if (start < 0)
        return {};
    const qsizetype hostStart = start + scheme.size();
    const qsizetype slash = url.indexOf(u'/', hostStart);
    if (slash < 0)
        return {};
    QString host = url.mid(hostStart, slash - hostStart);
    const qsizetype colon = host.lastIndexOf(u':');
    if (colon >= 0)
        host.truncate(colon);
    return CheckIpFormat(host) ? host : QString();
}

bool IsUrlRefused(const QString& url)
{
    QString rest = url;
    for (const char* scheme : kSchemes)
        rest.remove(QLatin1String(scheme));
    return rest.isEmpty();
}

std::optional<int> ParseNetworkCache(const QString& text)
{
    constexpr int kDefaultCacheMs = 1000;
    if (text.isEmpty())
        return kDefaultCacheMs;
    // Text after the number is ignored: "250ms" gives 250, " 40" gives 40 and "abc" gives 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int value = match.captured(1).toInt(&ok);
    // toInt also fails on digits beyond the int range, so "99999999999" is refused like a negative
    // number.
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

void CStreamHistory::Load(const QString& iniPath)
{
    const CIniFile ini(iniPath);
    const int count = ini.GetInt(kHistorySection, QStringLiteral("count"), 0);
    // Stops at a full list, because one more AddEntry would drop the last entry and put the new
    // one on top.
    for (int i = 0; i < count && m_entries.size() < kMaxEntries; ++i) {
        const QString url = ini.GetString(kHistorySection, QStringLiteral("histroy_%1").arg(i), QString(),
                                          kHistoryValueBytes);
        if (!url.isEmpty())
            AddEntry(url);
    }
}

bool CStreamHistory::Save(const QString& iniPath) const
{
    std::vector<CIniFile::ENTRY> entries{{kHistorySection, QStringLiteral("count"), QString::number(m_entries.size())}};
    for (int i = 0; i < m_entries.size(); ++i)
        entries.push_back({kHistorySection, QStringLiteral("histroy_%1").arg(i), m_entries[i]});
    return CIniFile(iniPath).WriteEntries(entries);
}

void CStreamHistory::AddEntry(const QString& url)
{
    if (url.isEmpty() || m_entries.contains(url, Qt::CaseInsensitive))
        return;
    // While there is room an entry goes to the end, which keeps the stored order during Load. On a
    // full list A B C D E, adding F gives F A B C D.
    if (m_entries.size() < kMaxEntries)
        m_entries.append(url);
    else {
        m_entries.removeLast();
        m_entries.prepend(url);
    }
}

bool CStreamHistory::MatchEntry(const QString& typed)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].contains(typed, Qt::CaseInsensitive)) {
            // The list changes under the loop, which is why it returns at once. An empty typed
            // text would match the first entry; the dialog does not pass one.
            m_entries.move(i, 0);
            return true;
        }
    }
    return false;
}

void StreamAddForm::ResolveName(const CDeviceManageForm& owner)
{
    const QString typed = CleanServerName(strName);
    if (typed.isEmpty())
        result.strName = owner.GetUniqueStreamName();
    else
        result.strName = owner.ServerNameExists(typed) ? MakeUniqueServerName(&owner.Tree(), typed) : typed;
    // Written back before the URL is tried, so the edit shows the final name even when the URL is
    // refused.
    strName = result.strName;
}

StreamAddForm::Outcome StreamAddForm::Accept(const QString& bareUrl)
{
    result.strUrl = bareUrl;
    // An address found by the search wins over one derived from the URL.
    if (result.strAddress.isEmpty())
        result.strAddress = ExtractDeviceAddress(bareUrl);
    return Outcome::Accepted;
}

StreamAddForm::Outcome StreamAddForm::Add(const CDeviceManageForm& owner, const Probe& probe,
                                          const AskCredentials& ask, const Elapsed& elapsedMs)
{
    ResolveName(owner);
    const STREAM_URL_PARTS typed = SplitUrlCredentials(strUrl.trimmed());
    // Credentials in the URL replace earlier ones; without a user in it, those from the search
    // stay. They are kept in result because the edit shows only the bare URL afterwards.
    if (!typed.strUser.isEmpty()) {
        result.strUser = typed.strUser;
        result.strPassword = typed.strPassword;
    }
    strUrl = typed.strUrl;
    if (IsUrlRefused(strUrl))
        return Outcome::Refused;
    const qint64 start = elapsedMs();
    if (probe(strUrl))
        return Accept(strUrl);
    // A quick failure is taken as a demand for a login, a slow one as no answer: failing after
    // 2999 ms goes on, after 3000 ms is refused. Without "://" there is no place to insert
    // credentials.
    if (!strUrl.contains(QStringLiteral("://")) || elapsedMs() - start >= kAuthRetryWindowMs)
        return Outcome::Refused;
    if (result.strUser.isEmpty()) {
        const std::optional<CREDENTIALS> entered = ask();
        if (!entered)
            return Outcome::Cancelled;
        result.strUser = entered->strUser;
        result.strPassword = entered->strPassword;
    }
    // The URL with credentials serves only this probe and is not stored.
    if (!probe(UrlWithCredentials(strUrl, result.strUser, result.strPassword)))
        return Outcome::Refused;
    return Accept(strUrl);
}
