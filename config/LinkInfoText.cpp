#include "config/LinkInfoText.h"

void CLinkInfoText::Append(const QString& text)
{
    m_strText += text;
    if (m_strText.size() <= kMaxChars)
        return;
    static const QString kMessageEnd = QStringLiteral("\r\n\r\n");
    const qsizetype cut = m_strText.size() - kMaxChars;
    const qsizetype end = m_strText.indexOf(kMessageEnd, cut);
    // A message longer than the bound keeps its last part.
    m_strText.remove(0, end < 0 || end + kMessageEnd.size() >= m_strText.size() ? cut : end + kMessageEnd.size());
}
