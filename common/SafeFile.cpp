#include "common/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace SafeFile {

bool Save(const QString& path, const std::function<bool(QIODevice&)>& writer, bool ownerOnly) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (!writer(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SaveBytes(const QString& path, const QByteArray& bytes, bool ownerOnly) {
    return Save(path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, ownerOnly);
}

bool KeepDamaged(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    // rename() replaces an older .bad in one step.
    return std::rename(QFile::encodeName(path).constData(), QFile::encodeName(path + QStringLiteral(".bad")).constData()) ==
           0;
}

LoadResult Load(const QString& path, const std::function<bool(QIODevice&)>& reader, OnDamage onDamage) {
    if (!QFileInfo::exists(path))
        return LoadResult::Missing;
    bool loaded = false;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            try {
                loaded = reader(file);
            } catch (...) {
                loaded = false;
            }
        }
    }
    if (loaded)
        return LoadResult::Loaded;
    if (onDamage == OnDamage::KeepAside)
        KeepDamaged(path);
    return LoadResult::Damaged;
}

} // namespace SafeFile
