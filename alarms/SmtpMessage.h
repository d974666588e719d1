#pragma once

#include "alarms/SmtpAttachment.h"

#include <QString>
#include <QStringList>
#include <vector>

// A plain-text mail with attachments: sender, To and Cc recipients,
// subject, body.
class CSmtpMessage {
public:
    enum RecipientKind { kTo = 0, kCc = 1 };

    void SetSender(const QString& address) { m_sender = address; }
    // The text may list several addresses separated by commas or semicolons.
    void AddRecipients(const QString& text, RecipientKind kind);
    void SetSubject(const QString& subject) { m_subject = subject; }
    void SetBody(const QString& body) { m_body = body; }
    void AddAttachment(CSmtpAttachment attachment) { m_attachments.push_back(std::move(attachment)); }

    const QString& Sender() const { return m_sender; }
    const QStringList& To() const { return m_to; }
    const QStringList& Cc() const { return m_cc; }
    const QString& Subject() const { return m_subject; }
    const QString& Body() const { return m_body; }
    const std::vector<CSmtpAttachment>& Attachments() const { return m_attachments; }

private:
    QString m_sender;
    QStringList m_to;
    QStringList m_cc;
    QString m_subject;
    QString m_body;
    std::vector<CSmtpAttachment> m_attachments;
};
