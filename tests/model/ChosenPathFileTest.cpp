#include "common/StaticInit.h"
#include "model/ModelSerialClasses.h"
#include "model/SysParam.h"
#include "model/VexoAudioBroadcast.h"
#include "model/VexoLoopGroup.h"
#include "model/VexoPageGroup.h"
#include "support/TempProgramFolder.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A stored file of the program and how a model loads it from a given path.
struct StoredFile {
    const char* defaultName;
    uint32_t magic;
    std::function<void(const QString&)> load;
};

const StoredFile kFiles[] = {
    {"sysparam.dat", 0xFFEEDD89, [](const QString& path) { CSysParam().Load(path); }},
    {"pageview_new.cfg", 0xCABBDDEE, [](const QString& path) { CVexoPageGroup().Load(path); }},
    {"loopview.cfg", 0xCABBDDEE, [](const QString& path) { CVexoLoopGroup().Load(path); }},
    {"broadcast.cfg", 0x78F0B589, [](const QString& path) { CVexoAudioBroadcast().Load(path); }},
};

// The magic and then nothing: damaged.
QByteArray DamagedFile(uint32_t magic)
{
    char bytes[4];
    qToLittleEndian(magic, bytes);
    return QByteArray(bytes, 4);
}

// A damaged or missing file at a path the caller chose (an import) is left
// as it is, and nothing is written in its place or in the program's file;
// only the program's own file is kept aside as .bad.
TEST(ChosenPathFile, ADamagedOrMissingFileAtAGivenPathIsLeftAsItIs)
{
    StaticInit::RegisterSerialClasses(kModelSerialClasses);
    for (const StoredFile& stored : kFiles) {
        SCOPED_TRACE(stored.defaultName);
        TempProgramFolder folder;
        const QByteArray damaged = DamagedFile(stored.magic);
        folder.Write("import.dat", damaged);

        stored.load(folder.File("import.dat"));
        EXPECT_EQ(folder.Read("import.dat"), damaged);
        EXPECT_FALSE(folder.Exists("import.dat.bad"));
        EXPECT_FALSE(folder.Exists(stored.defaultName));

        stored.load(folder.File("missing.dat"));
        EXPECT_FALSE(folder.Exists("missing.dat"));
        EXPECT_FALSE(folder.Exists(stored.defaultName));

        folder.Write(stored.defaultName, damaged);
        stored.load(QString());
        EXPECT_EQ(folder.Read(QString::fromLatin1(stored.defaultName) + ".bad"), damaged);
    }
}

} // namespace
