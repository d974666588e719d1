#pragma once

#include <memory>
#include <vector>

class QMenu;

// Menu 136, the camera commands of a preview cell: its items, the right
// each command needs and the items a cell offers in its state. Every item
// starts grayed; the cell enables those it offers. Pure except Load.
class CCellMenu {
public:
    static constexpr int kMenu = 136;
    enum Command : int {
        kRemoveCell = 32854,
        kConnect = 32787,
        kDisconnect = 32788,
        kStartPreview = 32789,
        kStopPreview = 32790,
        kFlip = 32893,
        kStartLocalRecord = 32791,
        kStopLocalRecord = 32792,
        kStartServerRecord = 32793,
        kStopServerRecord = 32794,
        kLocalSnapshot = 32825,
        kServerJpeg = 32826,
        kStartJpegCapture = 32836,
        kJpegToLocal = 32838,
        kStopJpegCapture = 32837,
        kDisarm = 32863,
        kArm = 32864,
        kCameraSetup = 32795,
        // No items: the channel's zoom-to-rectangle mode on and off.
        kZoomRectOn = 32896,
        kZoomRectOff = 32897,
    };
    // Rights of the current user that the commands need.
    enum Right : int { kSnapshotRight = 8, kLocalRecordRight = 9, kServerRecordRight = 10, kCameraSetupRight = 11,
                       kManagePreviewRight = 12 };

    // What the offered items depend on.
    struct State {
        bool locked = false;   // the main window's screen
        bool loopView = false; // the area shows its patrol view
        bool channel = false;  // the cell shows a camera channel
        bool stream = false;   // the cell shows a URL camera
        int linkState = 3;     // the channel's: 1 linked, 2 connecting, 3 closed
        bool playing = false;  // the URL camera plays
        bool previewOn = false;
        bool armed = false;
        bool recording = false; // local recording, channel or URL camera
        bool serverRecording = false;
        bool jpegCaptureOpen = false;
        unsigned rights = 0; // bit n: right n
    };

    // The right a command needs; 0 when none.
    static int RightOf(int command);
    // The commands offered in that state.
    static std::vector<int> Offered(const State& state);
    // Menu 136 in the current language, every item grayed.
    static std::unique_ptr<QMenu> Load();
    // Enables the items of those commands in a loaded menu.
    static void Enable(QMenu& menu, const std::vector<int>& commands);
};
