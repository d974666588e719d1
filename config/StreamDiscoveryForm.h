#pragma once

#include "config/DeviceAddSources.h"

#include <QStringList>
#include <vector>

// The rows of the stream discovery dialog, free of widgets: what the
// discovery library found, a login on one device, the row picked. GUI thread.
class CStreamDiscoveryForm {
public:
    static constexpr int kMaxUrlBytes = 1024;
    static constexpr unsigned kNeedsLoginText = 970;

    struct ROW {
        QString strAddress;
        QString strName; // cleaned for use as a server name
        QString strUrl;  // empty on a row that needs a login
        bool bNeedsLogin = false;
        QString strUser; // credentials that opened the device
        QString strPassword;
    };

    // The computer's addresses, in the library's order.
    static QStringList LocalAddresses();
    // Replaces the rows with what a search from the local address finds;
    // an empty address finds nothing.
    void Search(const QString& localAddress);

    enum class LoginOutcome { Unchanged, Chosen, Expanded };
    // Asks the device of a login row again with the credentials: one URL
    // chooses it, several turn the row into the first and append the rest.
    LoginOutcome Login(int row, const QString& localAddress, const QString& user, const QString& password);
    // The found device of a URL row.
    STREAM_RESULT Choose(int row) const;

    const std::vector<ROW>& Rows() const { return m_rows; }
    void Clear() { m_rows.clear(); }

    // Only network schemes are taken from a device.
    static bool IsAcceptedUrl(const QString& url);

private:
    // One row per accepted URL of each device, or one login row.
    static std::vector<ROW> Discover(const QString& localAddress, const QString& user, const QString& password,
                                     const QString& deviceAddress);

    std::vector<ROW> m_rows;
};
