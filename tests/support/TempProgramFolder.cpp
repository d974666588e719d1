/*
 * Points CProgramFolder at a temporary directory while the object lives and sets an empty path
 * again on destruction. Write, Read and Exists resolve their relative names against that directory
 * through File.
 */
#include "TempProgramFolder.h"

#include "common/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TempProgramFolder::TempProgramFolder() {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    CProgramFolder::SetPath(m_dir.path());
}

TempProgramFolder::~TempProgramFolder() { CProgramFolder::SetPath(QString()); }

void TempProgramFolder::Write(const QString& relative, const QByteArray& bytes) const {
    const QString path = File(relative);
    // Folders that already exist are no error for mkpath, so several files can share one.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write throws like a failed open, so a test does not go on with incomplete input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray TempProgramFolder::Read(const QString& relative) const {
    QFile file(File(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TempProgramFolder::Exists(const QString& relative) const { return QFileInfo::exists(File(relative)); }
