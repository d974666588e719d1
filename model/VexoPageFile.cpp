/*
 * Finds, reads and writes the archive files of the screen models, leaving the content to a
 * callback of the model. Load checks the magic before the callback runs, and both directions go
 * through SafeFile, which receives failure as a false result or, while loading, as an exception
 * from the callback.
 */
#include "model/VexoPageFile.h"

#include "common/Archive.h"
#include "common/ProgramFolder.h"
#include "common/SafeFile.h"

#include <QIODevice>
#include <QtEndian>
#include <exception>

namespace VexoPageFile {

QString ScreenFile(const QString& path, const char* mainName, const char* assistPrefix, int assistIndex)
{
    if (!path.isEmpty())
        return path;
    if (assistIndex < 0)
        return CProgramFolder::File(QString::fromLatin1(mainName));
    // Index 0 and index 3 both give number 1, while index 1 gives 2 and index 2 gives 3.
    const int number = (assistIndex == 1 || assistIndex == 2) ? assistIndex + 1 : 1;
    return CProgramFolder::File(QStringLiteral("%1%2.cfg").arg(QLatin1String(assistPrefix)).arg(number));
}

bool Load(const QString& path, const QString& file, uint32_t magic, const std::function<void(CArchive&)>& read)
{
    const auto reader = [&](QIODevice& device) {
        const QByteArray head = device.read(sizeof(uint32_t));
        // The size is compared first, so a file shorter than four bytes is refused before the
        // number is decoded. The seek back is needed because the model's Serialize reads the magic
        // again as its first field.
        if (head.size() != sizeof(uint32_t) || qFromLittleEndian<uint32_t>(head.constData()) != magic ||
            !device.seek(0))
            return false;
        CArchive ar(&device, CArchive::load);
        read(ar);
        return true;
    };
    const auto onDamage = path.isEmpty() ? SafeFile::OnDamage::KeepAside : SafeFile::OnDamage::LeaveAsIs;
    return SafeFile::Load(file, reader, onDamage) == SafeFile::LoadResult::Loaded;
}

bool Save(const QString& path, const std::function<void(CArchive&)>& write)
{
    return SafeFile::Save(path, [&](QIODevice& file) {
        try {
            CArchive ar(&file, CArchive::store);
            write(ar);
            // Flushed inside the try block, so an exception while the buffered rest is written
            // also makes the save fail.
            ar.Flush();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
}

} // namespace VexoPageFile
