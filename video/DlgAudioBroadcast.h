#pragma once

#include "common/MessageReceiver.h"
#include "controls/BkDialog.h"
#include "video/AudioBroadcastForm.h"
#include "video/AudioBroadcaster.h"
#include "video/AudioInput.h"

#include <functional>
#include <optional>
#include <vector>

class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CTermServer;
struct AUDIOBROADCAST_GROUP;

// Speaks through the microphone to every server of one broadcast group:
// edits the groups of g_pAudioBroadcast (saved after each change), starts
// one group at a time and shows which of its servers are linked. The main
// window keeps it hidden until ShowBroadcast. The capture thread and the
// SDK's threads reach the widgets only through posted messages.
class CDlgAudioBroadcast : public CMessageReceiver<CBkDialog> {
    Q_OBJECT
public:
    static constexpr int kDialog = 234;
    static constexpr uint32_t kReloadLanguage = 1341;

    // device: where the capture records (the desktop's input when null).
    explicit CDlgAudioBroadcast(QWidget* parent = nullptr, std::unique_ptr<IAudioDevice> device = nullptr,
                                int reconnectMs = CAudioBroadcaster::kReconnectMs);
    ~CDlgAudioBroadcast() override;

    // Fills the groups; when hidden, starts the capture and shows the dialog
    // idle, or tells that the capture cannot start and stays hidden.
    void ShowBroadcast();
    // Adds the server to the shown group (linked at once when that group is
    // being broadcast); a server the group holds adds its name and text 374
    // to errors.
    void AddServerToGroup(CTermServer* server, QString& errors);

    void OnAddGroup();
    void OnDeleteGroup();
    void OnAddServer();
    void OnDeleteServer();
    void OnStartMicBroadcast();
    void OnStopBroadcast();
    void OnGroupSelChange();

    // OK and Cancel: the broadcast stops and the dialog hides; the capture runs on.
    void accept() override;
    void reject() override;

    // The capture records from the device from its next start; false while
    // it captures.
    bool SetAudioDevice(std::unique_ptr<IAudioDevice> device) { return m_audioIn.SetDevice(std::move(device)); }
    const CAudioInput& AudioInput() const { return m_audioIn; }
    const CAudioBroadcaster& Broadcaster() const { return m_broadcaster; }
    AUDIOBROADCAST_GROUP* CurrentGroup() const { return m_pCurGroup; }
    QListWidget* GroupList() const { return m_lstGroups; }
    QTreeWidget* ServerList() const { return m_lstServers; }
    QPushButton* Button(int control) const;

    // The name-entry and server-picker windows, and the message box; tests
    // replace them.
    std::function<std::optional<QString>()> m_askGroupName;
    std::function<std::vector<CTermServer*>()> m_pickServers;
    std::function<void(const QString&)> m_showMessage;

protected:
    bool OnMessage(CMessageEvent& message) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGroupList();
    void FillServerList(AUDIOBROADCAST_GROUP* group);
    void AddServerRow(CTermServer* server, unsigned status);
    void SetRowStatus(QTreeWidgetItem* row, unsigned status);
    QTreeWidgetItem* FindRow(const CTermServer* server) const;
    void ApplyButtons(const AudioBroadcastForm& form);
    AudioBroadcastForm Buttons() const;
    void SaveModel();
    void SetColumnTitles();
    void SizeColumns();
    void Retranslate();
    bool ShownIsActive() const;
    std::optional<QString> AskGroupName();
    std::vector<CTermServer*> PickServers();

    CAudioInput m_audioIn;
    CAudioBroadcaster m_broadcaster;
    bool m_bBroadcasting = false;
    int m_nMode = 0; // 1 once a microphone broadcast was started
    AUDIOBROADCAST_GROUP* m_pCurGroup = nullptr;

    QListWidget* m_lstGroups = nullptr;
    QTreeWidget* m_lstServers = nullptr;
};
