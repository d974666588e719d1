#pragma once

// What an accepted system setup changed that the running program must take
// up at once (the main window applies it).
struct SETUP_CHANGES {
    bool logFolder = false;      // the system log moves to another folder
    bool diskTable = false;      // sysrecord.dat was written
    bool services = false;       // relay or file-service settings
};
