#pragma once

#include <QString>

class CTermCamera;
class ICellView;

namespace TuvikVLCMediaPlayer {
class VLCMediaPlayer;
}

// The services of the main window that URL cameras use. Called on the GUI
// thread.
class IStreamHost {
public:
    virtual ~IStreamHost() = default;

    // The main window's stream player; null when it has none.
    virtual TuvikVLCMediaPlayer::VLCMediaPlayer* StreamPlayer() = 0;
    // The camera's device-tree items show it online or offline.
    virtual void SetTreeItemOnline(const CTermCamera* camera, bool online) = 0;
    // The PTZ panel's cruise key of the camera pressed or released.
    virtual void SetCruiseKey(const CTermCamera* camera, bool pressed) = 0;
    // The disk-full alarm step that comes before every recording start.
    virtual void CheckDiskAlarm() = 0;
    // The record icon of the cell follows the recording reasons.
    virtual void ShowRecordIcon(ICellView* cell, int reasons) = 0;
    // A snapshot was stored: capture sound, thumbnails of the active cell.
    virtual void PictureStored(const QString& path) = 0;
    // The cell's self-closing message box.
    virtual void ShowCellMessage(ICellView* cell, const QString& text) = 0;
    // The language text in a message box.
    virtual void ShowLangMessage(unsigned textId) = 0;
};
