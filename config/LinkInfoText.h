#pragma once

#include <QString>

// The collected connection messages: appended in order, bounded to the
// last kMaxChars characters by dropping the oldest whole messages (each
// ends with an empty line), emptied on request.
class CLinkInfoText {
public:
    static constexpr int kMaxChars = 64 * 1024;

    void Append(const QString& text);
    void Clear() { m_strText.clear(); }
    const QString& Text() const { return m_strText; }

private:
    QString m_strText;
};
