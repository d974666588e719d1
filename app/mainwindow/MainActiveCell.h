#pragma once

#include "app/mainwindow/IActiveCell.h"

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
    explicit CMainActiveCell(CBackVideo& area) : m_area(area) {}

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
};
