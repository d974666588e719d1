#pragma once

#include <QString>
#include <optional>

// The rules of the audio broadcast dialog over its three broadcast buttons
// and its server list, apart from the widgets.
struct AudioBroadcastForm {
    static constexpr int kGroupList = 1323;
    static constexpr int kServerList = 1163;
    static constexpr int kAddGroup = 6;
    static constexpr int kDeleteGroup = 1045;
    static constexpr int kAddServer = 5;
    static constexpr int kDeleteServer = 1044;
    static constexpr int kStartMic = 1166;
    static constexpr int kStop = 1167;
    static constexpr int kStartMp3 = 1292;
    static constexpr int kGroupsBox = 1332;
    static constexpr int kServersBox = 1333;
    static constexpr int kMaxServers = 200;
    static constexpr int kColumnTexts[4] = {364, 365, 366, 367}; // name, address, port, status
    static constexpr int kColumnWidths[4] = {140, 200, 80, 80};
    static constexpr unsigned kConnected = 369;
    static constexpr unsigned kNotConnected = 370;

    // Idle: start enabled, stop disabled.
    static AudioBroadcastForm Idle();
    // After a start: start and MP3 disabled, stop enabled.
    static AudioBroadcastForm Broadcasting();
    // After another group was selected. While a group is active the buttons
    // of any other group are all disabled and the active group's stop is
    // enabled; while none is, start is enabled once a broadcast was started
    // since the dialog was created (mode 1), else the buttons stay.
    AudioBroadcastForm AfterSelection(bool anyActive, bool shownIsActive, int mode) const;

    // Why servers cannot be added to a group that shows `rows` servers.
    static std::optional<QString> AddServerRefusal(int rows);
    // The status text of a row.
    static unsigned StatusText(bool linked) { return linked ? kConnected : kNotConnected; }

    bool bStartMic = true;
    bool bStop = false;
    bool bStartMp3 = true;

    bool operator==(const AudioBroadcastForm&) const = default;
};
