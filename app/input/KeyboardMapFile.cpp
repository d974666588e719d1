/*
 * Reads a control keyboard's key map from its archive file and builds that file's name from the
 * device's name. Load uses FileOf unless it is given a path.
 */
#include "app/input/KeyboardMapFile.h"

#include "common/Archive.h"
#include "common/PathMapper.h"
#include "common/ProgramFolder.h"
#include "common/TextCodec.h"

#include <QFile>

// The name comes from the device: it stays one file name in the program folder.
QString CKeyboardMapFile::FileOf(const QString& keyboardName) {
    return CProgramFolder::File(CPathMapper::CleanComponent(keyboardName + QStringLiteral("_KeyboardParam.dat")));
}

bool CKeyboardMapFile::Load(const QString& keyboardName, MAP& map, const QString& path) {
    // The limit counts encoded bytes, not characters.
    if (TextCodec::Encode(keyboardName).size() > kMaxNameBytes)
        return false;
    QFile file(path.isEmpty() ? FileOf(keyboardName) : path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Filled first and copied to map at the end, so a failure halfway leaves the caller's map
    // unchanged.
    MAP read{};
    try {
        CArchive archive(&file, CArchive::load);
        int32_t selectedKey = 0;
        archive >> selectedKey;
        for (int& function : read) {
            int32_t value = 0;
            archive >> value;
            function = value;
        }
        // The check states are dropped, but reading them makes a file cut short here fail.
        for (int i = 0; i < kFunctions; ++i) {
            int32_t checked = 0;
            archive >> checked;
        }
    } catch (const CArchiveException&) {
        return false;
    }
    map = read;
    return true;
}
