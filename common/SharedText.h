#pragma once

#include <QString>
#include <mutex>

// A text that one thread sets while other threads read it: reads hand out
// a copy taken under the text's own lock, so that a reader never meets a
// text half replaced. Copying and assigning copy the text only.
class CSharedText {
public:
    CSharedText() = default;
    CSharedText(const QString& text) : m_text(text) {}
    CSharedText(const CSharedText& other) : m_text(other.Get()) {}
    CSharedText& operator=(const CSharedText& other);
    CSharedText& operator=(const QString& text);

    QString Get() const;
    operator QString() const { return Get(); }

private:
    mutable std::mutex m_mutex;
    QString m_text;
};
