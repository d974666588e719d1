/*
 * Takes a file's bytes and its name without the folder; a failed open changes neither field.
 */
#include "alarms/SmtpAttachment.h"

#include <QFile>
#include <QFileInfo>

bool CSmtpAttachment::AttachFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    m_content = file.readAll();
    m_fileName = QFileInfo(path).fileName();
    return true;
}
