#pragma once

#include "controls/DialogField.h"

#include <QString>
#include <cstdint>
#include <optional>

class CRecGroup;
class CTermServer;

// The add-server dialog's entries: a video server's connection data checked
// and probed before device management makes or changes a server from them.
// The dialog creates no server; after OK the caller reads the fields.
struct ServerDescForm {
    enum Mode { kEdit = 3, kManualAdd = 4 };
    static constexpr int kNameEdit = 1008;
    static constexpr int kAddressEdit = 1009;
    static constexpr int kPortEdit = 1010;
    static constexpr int kUserEdit = 1012;
    static constexpr int kPasswordEdit = 1013;
    // Encoded bytes: the name is stored in a field of 20.
    static constexpr int kMaxName = 19;
    static constexpr int kMaxLogin = 40;
    static constexpr int kMaxAddress = 40;
    static constexpr int kMaxUrl = 200;
    static constexpr int kMaxAlarmInputs = 16;
    static constexpr unsigned kNameTakenText = 152;

    // A manual add: empty fields, port 3000.
    static ServerDescForm ForAdd(const CRecGroup& tree);
    // The edit of a listed server: its fields, the URL in place of the
    // address for a URL stream; its own name stays acceptable.
    static ServerDescForm ForEdit(const CRecGroup& tree, const CTermServer& server);

    bool EditsUrl() const;
    // What the address edit takes: 200 for a URL stream's URL, else 40.
    int AddressLimit() const { return EditsUrl() ? kMaxUrl : kMaxAddress; }

    // The field checks in the dialog's order; the first that fails.
    std::optional<FIELD_ERROR> Check() const;
    // Asks the server (through its name server with DDNS) for its channel
    // and alarm-input counts (at most 16); text 290 or 153 when it does not
    // answer. A URL stream is not a camera-SDK server and is not asked.
    std::optional<FIELD_ERROR> Probe();
    // OK: the checks, then the probe.
    std::optional<FIELD_ERROR> Accept();
    // True after a probe the server answered.
    bool Answered() const { return bAnswered; }
    uint16_t Port() const;

    // Name, password, data port, address (URL for a URL stream) and user
    // name written back to the edited server.
    void ApplyTo(CTermServer& server) const;

    const CRecGroup* pTree = nullptr;
    const CTermServer* pEdited = nullptr;
    int nMode = kManualAdd;
    bool bDomain = false;
    QString strName;
    QString strAddress;
    QString strPort = QStringLiteral("3000");
    QString strUser;
    QString strPassword;
    // Set by the probe.
    int nChannels = -1;
    int nAlarmInputs = kMaxAlarmInputs;
    bool bAnswered = false;
};
