#pragma once

// What an accepted system setup changed that the running program must take
// up at once (the main window applies it).
struct SETUP_CHANGES {
    bool displayMode = false;    // re-fit the video of every cell
    bool assistScreens = false;  // show or hide the assistant screens
    bool openAlarmWnd = false;   // the real-time alarm list is wanted
    bool zoomSwap = false;       // the PTZ panel's zoom keys swapped
    bool logFolder = false;      // the system log moves to another folder
    bool diskTable = false;      // sysrecord.dat was written
    bool services = false;       // relay or file-service settings
};
