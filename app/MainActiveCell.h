#pragma once

#include "app/IActiveCell.h"

#include <functional>

class CBackVideo;
class CLinkedChannel;
class CVideoChannel;
class CVideoStream;
class CVideoWnd;

// The selected cell of the main video area as the toolbar and the keys act
// on it: its channel and its URL camera's stream, whichever it shows. Each
// call reads the selection anew; without a selected cell, or without the
// object an operation needs, the operation does nothing. GUI thread.
class CMainActiveCell : public IActiveCell {
public:
    static constexpr int kSnapshotRight = 8;
    static constexpr unsigned kTextNoRight = 319;

    // showMessage: the translated text in an OK box (the missing right).
    using ShowMessage = std::function<void(unsigned textId)>;

    CMainActiveCell(CBackVideo& area, ShowMessage showMessage)
        : m_area(area), m_showMessage(std::move(showMessage)) {}

    // A cell is selected.
    bool Exists() const;

    bool HasChannel() const override { return Channel() != nullptr; }
    CTermCamera* ChannelCamera() const override;
    void Disconnect() override;
    void LocalSnapshot() override;
    bool IsRecording() const override;
    void SetLocalRecord(bool on, int reason) override;
    bool IsServerRecording() const override;
    void RemoteRecordStart() override;
    void RemoteRecordStop() override;
    void PtzControl(int code, int parameter, int speed) override;
    void SetAlarmOutput(int index, int state) override;
    bool IsCruising() const override;
    void StepCruise(bool start, bool fromFirstPoint) override;

private:
    CVideoWnd* Cell() const;
    CVideoChannel* Channel() const;
    CLinkedChannel* LinkedChannel() const;
    CVideoStream* Stream() const;

    CBackVideo& m_area;
    ShowMessage m_showMessage;
};
