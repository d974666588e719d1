/*
 * Sends the global system log into a test's folder and reads the written files back as raw bytes.
 */
#pragma once

#include "common/SysLogContext.h"
#include "common/SysLogWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// The system log of a test: written into folder while the capture lives.
class SysLogCapture {
public:
    explicit SysLogCapture(const QString& folder) : m_log(m_context) {
        QDir().mkpath(folder);
        m_log.SetLogFolder(folder);
        g_pSysLog = &m_log;
    }
    // Clears the global pointer and does not restore an earlier one, so captures must not be
    // nested.
    ~SysLogCapture() { g_pSysLog = nullptr; }
    SysLogCapture(const SysLogCapture&) = delete;
    SysLogCapture& operator=(const SysLogCapture&) = delete;

    // Every record written so far, as stored.
    QByteArray Bytes() const {
        QByteArray bytes;
        // Takes only the log files directly in the folder, in no fixed order; a file that cannot
        // be opened is left out.
        QDirIterator files(m_log.LocalFolder(), {QStringLiteral("*.log")}, QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }

private:
    class QuietContext : public ISysLogContext {
    public:
        int LogSizeMb() const override { return 10; }
        QString OperatorName() const override { return QStringLiteral("op"); }
    };
    // Must stay declared before m_log, which is constructed with it.
    QuietContext m_context;
    CSysLogWriter m_log;
};
