#pragma once

#include <QString>

// The course of a slide-up notice, counted in ticks of its 100 ms timer:
// it slides up for kSlideTicks, holds for kHoldTicks, slides down for
// kSlideTicks and is then hidden with its text cleared. A text added while
// it shows brings it back: sliding down reverses from where it is, holding
// starts again. Hovering holds it, leaving lets it go down.
class CSlideNotice {
public:
    static constexpr int kSlideTicks = 20;
    static constexpr int kHoldTicks = 20;
    static constexpr int kMaxChars = 259; // 260 wide characters with the terminator

    // What a tick does to the window.
    enum class Move { Up, Rise, Down, Hide };

    // Appends the text on a line of its own when both fit, else replaces
    // the text (cut to kMaxChars). True when the notice was hidden: the
    // window starts again below the screen's edge.
    bool AddText(const QString& text);
    // One tick of the running timer. Rise: up by two steps while the window
    // still reaches below the screen.
    Move Tick();
    void Hover();
    void Leave();
    // Hidden at once, its text cleared.
    void Close();

    int Ticks() const { return m_ticks; }
    bool Running() const { return m_running; }
    const QString& Text() const { return m_text; }

private:
    QString m_text;
    int m_ticks = 0;
    bool m_running = false;
};
