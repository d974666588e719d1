#include "common/SharedText.h"

#include <utility>

CSharedText& CSharedText::operator=(const CSharedText& other) { return *this = other.Get(); }

// The old text is released after the lock is let go.
CSharedText& CSharedText::operator=(const QString& text) {
    QString replaced = text;
    {
        std::lock_guard lock(m_mutex);
        std::swap(m_text, replaced);
    }
    return *this;
}

QString CSharedText::Get() const {
    std::lock_guard lock(m_mutex);
    return m_text;
}
