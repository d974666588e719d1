/*
 * Holds the text and tick count of a sliding notice; the count gives the phase: 0 before the rise
 * or hidden, 1 to 20 up, 21 to 40 holding, 41 to 60 down, and tick 61 closes it.
 */
#include "app/notice/SlideNotice.h"

namespace {
const QString kLineBreak = QStringLiteral("\r\n");
}

bool CSlideNotice::AddText(const QString& text) {
    if (!m_text.isEmpty() && m_text.size() + text.size() + kLineBreak.size() < kMaxChars + 1)
        m_text += kLineBreak + text;
    else
        m_text = text.left(kMaxChars);
    // Mirrors a downward slide: at tick 45 the window is 5 steps down, and 60 - 45 = 15 leaves 5
    // steps up. Tick 60 gives 0, which counts as hidden, so the window is placed anew.
    if (m_ticks >= kSlideTicks + kHoldTicks)
        m_ticks = 2 * kSlideTicks + kHoldTicks - m_ticks;
    else if (m_ticks >= kSlideTicks)
        m_ticks = kSlideTicks;
    const bool wasHidden = m_ticks == 0;
    m_running = true;
    return wasHidden;
}

CSlideNotice::Move CSlideNotice::Tick() {
    ++m_ticks;
    if (m_ticks > kHoldTicks + 2 * kSlideTicks) {
        Close();
        return Move::Hide;
    }
    if (m_ticks > kSlideTicks + kHoldTicks)
        return Move::Down;
    if (m_ticks > kSlideTicks)
        return Move::Rise;
    return Move::Up;
}

void CSlideNotice::Hover() {
    m_ticks = kSlideTicks;
}

void CSlideNotice::Leave() {
    // At 0 nothing changes; otherwise a leave after Close would make the hidden notice count as
    // showing.
    if (m_ticks != 0 && m_ticks < kSlideTicks + kHoldTicks)
        m_ticks = kSlideTicks + kHoldTicks;
}

void CSlideNotice::Close() {
    m_running = false;
    m_ticks = 0;
    m_text.clear();
}
