#pragma once

#include <QWidget>

class CDlgDecordWnd;
class CStrWnd;
class CTermDecChan;

// One pane of an output window: a channel the output shows, its status
// line and the selection highlight. Mouse input selects the pane; in
// settings mode a press starts moving the window, in run mode the right
// button asks for the context menu and a double click maximises.
class CDlgDecorderChild : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDialog = 281;
    static constexpr int kStatusControl = 1542;

    CDlgDecorderChild(CDlgDecordWnd& owner, int index);

    // Highlights the pane, makes it its window's selected pane and tells the
    // main window its PTZ auto flag; nothing when it already is.
    void Select();
    // Only a pane in use shows text.
    void SetStatusText(const QString& text);
    QString StatusText() const;
    void SetHighlighted(bool highlighted);

    CTermDecChan* m_pChannel = nullptr;
    int m_bInUse = 0;
    const int m_nIndex;
    int m_bHighlighted = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CDlgDecordWnd& m_owner;
    CStrWnd* m_pStatus = nullptr;
};
