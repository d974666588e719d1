#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Gives a test a temporary program folder of its own, removed afterwards.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString Path() const { return m_dir.path(); }
    QString File(const QString& relative) const { return m_dir.filePath(relative); }

    // Writes bytes to a file below the folder, creating sub-folders.
    void Write(const QString& relative, const QByteArray& bytes) const;
    // The bytes of a file below the folder; empty when it does not exist.
    QByteArray Read(const QString& relative) const;
    bool Exists(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};
