#pragma once

#include <QString>
#include <vector>

class CMainWindowElements;

// The operator's toolbar visibility file: DefaultParam.ini of the program
// folder, section [BUTTONVISIBLE], one key per button (default 1). A button
// is shown for the value 1 and hidden for any other value. Buttons without a
// key (404, 411, 419, 514-518) are left alone.
class CButtonVisibility {
public:
    struct ENTRY {
        const char* key;
        int button;
    };
    struct SETTING {
        int button;
        bool visible;
    };

    // The keys in the order they are read.
    static const std::vector<ENTRY>& Keys();
    // The setting of every key from the file at that path.
    static std::vector<SETTING> Read(const QString& iniPath);
    // Applies the program folder's file to every registered button.
    static void Apply(const CMainWindowElements& elements);
};
