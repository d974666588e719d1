#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button that shows its off or its on picture and nothing else; clicks
// reach the owner as ordinary button clicks, the owner sets the state.
class CTwoStateButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CTwoStateButton(QWidget* parent = nullptr);

    // Loads both pictures; a size of 0 x 0 reuses the size of the last load
    // (the files' own size the first time). The on picture is loaded at the
    // caller's size, or at the off picture's when that is 0 x 0. False, with
    // no picture kept and the size unchanged, when either file fails.
    bool LoadBitmaps(const QString& offFile, const QString& onFile, int cx, int cy);
    // Repaints only when the state changes.
    void SetState(int state);
    int State() const { return m_nState; }
    void MoveTo(int x, int y);

    QSize sizeHint() const override { return QSize(m_cx, m_cy); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nState = 0;
    QPixmap m_bmpOff;
    QPixmap m_bmpOn;
    int m_cx = 0;
    int m_cy = 0;
};
