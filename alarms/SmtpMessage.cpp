/*
 * Splits a typed address line into the message's To or Cc list; repeated calls append, and
 * duplicates stay.
 */
#include "alarms/SmtpMessage.h"

#include <QRegularExpression>

void CSmtpMessage::AddRecipients(const QString& text, RecipientKind kind)
{
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList& list = kind == kCc ? m_cc : m_to;
    for (const QString& part : text.split(separators)) {
        // "a@x; ,b@x" gives two entries, because the blank part between the separators is dropped.
        const QString address = part.trimmed();
        if (!address.isEmpty())
            list.append(address);
    }
}
