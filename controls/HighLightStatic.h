#pragma once

#include <QLabel>
#include <cstdint>

// Posted to the parent on every left-button release over a CHighLightStatic:
// wParam 0, lParam the control.
constexpr uint32_t WM_HIGHLIGHT_CLICK = 5120;

// A static text that lights up under the mouse and reports clicks.
class CHighLightStatic : public QLabel {
    Q_OBJECT
public:
    static inline const QColor kHoverColor = QColor(0, 122, 122);

    explicit CHighLightStatic(QWidget* parent = nullptr);
    bool IsHovered() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_hover = false;
};
