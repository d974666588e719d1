#pragma once

#include <QByteArray>
#include <QString>

// A file attached to a mail: its bytes are read when it is attached.
class CSmtpAttachment {
public:
    // False, with nothing kept, when the file cannot be read.
    bool AttachFile(const QString& path);

    const QString& FileName() const { return m_fileName; }
    const QByteArray& Content() const { return m_content; }

private:
    QString m_fileName;
    QByteArray m_content;
};
