/*
 * Turns the discovery library's device lists into dialog rows and refines them by login. Search
 * fills m_rows without credentials, so a device that wants a login becomes one row without a URL;
 * Login asks that device again and puts the URLs it then gives in place of the row. Texts are
 * decoded into QStrings before a library list is released, so the rows do not depend on its
 * memory. A row number counts in the current m_rows, which Search replaces.
 */
#include "config/StreamDiscoveryForm.h"

#include "common/TextCodec.h"
#include "config/StreamForm.h"
#include "platform/lumbrel/Lumbrel.h"

#include <cstring>

namespace {

constexpr int kDiscoverMode = 1;

template <size_t N> QString Field(const char (&field)[N])
{
    return TextCodec::DecodeField(field, int(N));
}

// An empty text goes to the library as a null pointer, not as "". The pointer belongs to bytes,
// which must outlive the call.
const char* Arg(const QByteArray& bytes)
{
    return bytes.isEmpty() ? nullptr : bytes.constData();
}

} // namespace

bool CStreamDiscoveryForm::IsAcceptedUrl(const QString& url)
{
    for (const char* scheme : {"rtsp://", "rtsps://", "http://", "https://"}) {
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive) && url.size() > qsizetype(std::strlen(scheme)))
            return true;
    }
    return false;
}

QStringList CStreamDiscoveryForm::LocalAddresses()
{
    QStringList addresses;
    LUMBREL_NATIVE_IP_LIST list;
    get_native_ip(&list);
    for (uint32_t i = 0; i < list.count && list.addresses; ++i)
        addresses << Field(list.addresses[i].address);
    get_native_ip_destory(&list);
    return addresses;
}

std::vector<CStreamDiscoveryForm::ROW> CStreamDiscoveryForm::Discover(const QString& localAddress,
                                                                       const QString& user,
                                                                       const QString& password,
                                                                       const QString& deviceAddress)
{
    // Named variables keep the encoded bytes alive while discover uses the raw pointers.
    const QByteArray local = TextCodec::Encode(localAddress);
    const QByteArray userText = TextCodec::Encode(user);
    const QByteArray passwordText = TextCodec::Encode(password);
    const QByteArray deviceText = TextCodec::Encode(deviceAddress);
    LUMBREL_DEVICE_LIST list;
    discover(local.constData(), Arg(userText), Arg(passwordText), Arg(deviceText), kDiscoverMode, &list);
    std::vector<ROW> rows;
    for (uint32_t i = 0; i < list.count && list.devices; ++i) {
        const LUMBREL_DEVICE& device = list.devices[i];
        ROW row{Field(device.address), CleanServerName(Field(device.name)), {}, false, user, password};
        // A device that lists no URLs is shown as a login row too, even when needsLogin is not
        // set.
        if (device.needsLogin || device.urlCount == 0 || !device.urls) {
            row.bNeedsLogin = true;
            row.strUser.clear();
            row.strPassword.clear();
            rows.push_back(row);
            continue;
        }
        for (uint32_t u = 0; u < device.urlCount; ++u) {
            const char* text = device.urls[u];
            if (!text)
                continue;
            // Reads at most kMaxUrlBytes, so a text without a terminator in that range is cut
            // there.
            row.strUrl = TextCodec::Decode(QByteArray(text, int(strnlen(text, kMaxUrlBytes))));
            // row is reused for the next URL and push_back copies it. A device whose URLs are all
            // refused gives no row.
            if (IsAcceptedUrl(row.strUrl))
                rows.push_back(row);
        }
    }
    discover_destory(&list);
    return rows;
}

void CStreamDiscoveryForm::Search(const QString& localAddress)
{
    m_rows.clear();
    if (!localAddress.isEmpty())
        m_rows = Discover(localAddress, {}, {}, {});
}

CStreamDiscoveryForm::LoginOutcome CStreamDiscoveryForm::Login(int row, const QString& localAddress,
                                                               const QString& user, const QString& password)
{
    if (row < 0 || row >= int(m_rows.size()) || !m_rows[size_t(row)].bNeedsLogin || localAddress.isEmpty())
        return LoginOutcome::Unchanged;
    std::vector<ROW> found = Discover(localAddress, user, password, m_rows[size_t(row)].strAddress);
    // Only the first device counts.
    if (!found.empty()) {
        // A copy, because erase_if moves elements of found while the lambda still compares with
        // the first one.
        const ROW first = found.front();
        // If the login failed, the first row is itself a login row and goes too, which leaves
        // found empty and the old row untouched.
        std::erase_if(found, [&](const ROW& r) {
            return r.bNeedsLogin || r.strName != first.strName || r.strAddress != first.strAddress;
        });
    }
    if (found.empty())
        return LoginOutcome::Unchanged;
    const QString address = m_rows[size_t(row)].strAddress;
    m_rows[size_t(row)] = found.front();
    m_rows[size_t(row)].strAddress = address;
    // Further URLs go to the end, so the numbers of existing rows stay valid: three URLs for row 2
    // of 5 fill rows 2, 5 and 6.
    for (size_t i = 1; i < found.size(); ++i) {
        found[i].strAddress = address;
        m_rows.push_back(found[i]);
    }
    return found.size() == 1 ? LoginOutcome::Chosen : LoginOutcome::Expanded;
}

STREAM_RESULT CStreamDiscoveryForm::Choose(int row) const
{
    const ROW& chosen = m_rows.at(size_t(row));
    return {chosen.strUrl, chosen.strUser, chosen.strPassword, chosen.strName, chosen.strAddress};
}
