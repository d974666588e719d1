#pragma once

// Set while a dialog opened from an input device runs: the keys of the
// input devices are dropped meanwhile. GUI thread.
extern bool g_bInputModal;

// Sets g_bInputModal for its lifetime and restores it after.
class CInputModalScope {
public:
    CInputModalScope() : m_previous(g_bInputModal) { g_bInputModal = true; }
    ~CInputModalScope() { g_bInputModal = m_previous; }
    CInputModalScope(const CInputModalScope&) = delete;
    CInputModalScope& operator=(const CInputModalScope&) = delete;

private:
    bool m_previous;
};
