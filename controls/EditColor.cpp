/*
 * Shows text in its own colours through the widget's palette and, with click-scroll on, turns each
 * left click into a one-line scroll. Both colour setters store their value and rebuild the palette
 * from the stored pair. The scroll direction is kept between clicks, and the scroll bar's value
 * counts lines, so it can be compared with the line count.
 */
#include "controls/EditColor.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {
constexpr int kShownLines = 6;
} // namespace

CEditColor::CEditColor(QWidget* parent) : QPlainTextEdit(parent), m_background(palette().color(QPalette::Button)) {
    ApplyColours();
}

void CEditColor::SetBkColor(const QColor& color) {
    m_background = color;
    ApplyColours();
    repaint();
}

void CEditColor::SetTextColor(const QColor& color) {
    m_text = color;
    ApplyColours();
}

void CEditColor::ApplyColours() {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, m_background);
    colours.setColor(QPalette::Text, m_text);
    setPalette(colours);
}

int CEditColor::FirstVisibleLine() const { return verticalScrollBar()->value(); }

int CEditColor::LineCount() const {
    int lines = 0;
    // A block that is not laid out yet reports no lines and counts as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    return lines;
}

void CEditColor::ScrollOnClick() {
    const int lines = LineCount();
    if (lines <= kShownLines)
        return;
    const int first = FirstVisibleLine();
    int step;
    if (m_scrollUp) {
        step = first > 0 ? -1 : 1;
        if (first == 0)
            m_scrollUp = false;
    } else {
        step = lines - first < kShownLines + 1 ? -1 : 1;
        if (step < 0)
            m_scrollUp = true;
    }
    verticalScrollBar()->setValue(first + step);
    viewport()->update();
}

void CEditColor::mousePressEvent(QMouseEvent* event) {
    if (m_clickScroll && event->button() == Qt::LeftButton)
        ScrollOnClick();
    QPlainTextEdit::mousePressEvent(event);
}
