#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A toolbar button of the TV wall drawn from two skin bitmaps: the first
// while the mouse is over it, the second otherwise; red is transparent.
class CWallBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CWallBitmapButton(QWidget* parent = nullptr);

    // Files of the current skin, loaded at cx x cy.
    void LoadBitmaps(const QString& hoverFile, const QString& normalFile, int cx, int cy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_hover;
    QPixmap m_normal;
    bool m_over = false;
};
