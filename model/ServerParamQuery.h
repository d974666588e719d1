#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class CTermServer;

// Asks a network video server about itself through the camera SDK: its
// device parameter (1, or 2 for the decoder form that takes its titles over
// the command link and shows as "DECODER") and its device text.
//
// Every query copies the server's connection data when it starts, and the
// background query asks on a thread of its own. An answer is written only
// when the server is still in the process tree and still the same server
// after the blocking call (checked under the tree lock), so reloading the
// tree meanwhile neither waits for a query nor lets it write into a deleted
// server. Device texts are cleaned before they are kept: they become parts
// of recording folder names.
class CServerParamQuery {
public:
    // A server's connection data.
    struct Target {
        int id = 0;
        QString name;
        QString address;
        QString user;
        QString password;
        uint16_t port = 0;
        bool domain = false; // the address is a domain server to ask for the device
    };

    // Copies the server's connection data (under the tree lock).
    static Target TargetOf(const CTermServer& server);

    // The first value of device parameter 144, or 1 when the device refuses
    // it; nothing when the name resolution or the login failed.
    static std::optional<int> AskDeviceParam(const Target& target);
    // The device text as the device answered it, cleaned for use in a path;
    // nothing when the device did not answer.
    static std::optional<QString> AskDeviceText(const Target& target);

    // Starts the query of the server's device parameter on its own thread.
    static void StartParamQuery(CTermServer& server);
    // On the caller's thread: true when the query ran to the end (whatever
    // the device answered), with m_nDeviceParam set; false when the name
    // resolution or the login failed, or when the server left the process
    // tree meanwhile (m_nDeviceParam unchanged).
    static bool QueryDeviceParam(CTermServer& server);
    // True with m_strDeviceText set when the device answered; false otherwise
    // or when the server left the process tree meanwhile (the member
    // unchanged).
    static bool ReadDeviceString(CTermServer& server);
    // Waits until every started query has ended (not under the tree lock).
    // The program calls it before it cleans up the camera SDK.
    static void WaitForQueries();

private:
    static void ParamQueryThread(const Target& target, CTermServer* server);
    static bool AskAndKeepDeviceParam(const Target& target, CTermServer* server);
};
