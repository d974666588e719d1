#pragma once

#include <QColor>
#include <QPlainTextEdit>

// An edit box with its own colours. With click-scroll on, a text of more
// than six lines moves one line per click: down until its last six lines
// show, then up until its first line shows, and so on.
class CEditColor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CEditColor(QWidget* parent = nullptr);

    void SetBkColor(const QColor& color);
    void SetTextColor(const QColor& color);
    void SetClickScroll(bool on) { m_clickScroll = on; }
    // The first line shown.
    int FirstVisibleLine() const;
    // The lines of the text as shown (wrapped lines count).
    int LineCount() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ApplyColours();
    void ScrollOnClick();

    QColor m_background;
    QColor m_text = Qt::black;
    bool m_clickScroll = false;
    bool m_scrollUp = false;
};
