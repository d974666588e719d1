#pragma once

#include "controls/GifImage.h"

#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <atomic>

// The loading window: plays the skin's loading animation (Loading_en.gif
// for language index 1, Loading.gif otherwise) at the animation's size,
// centred on the screen, and cannot be closed from the keyboard.
class CLoadingDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialog = 305;

    explicit CLoadingDlg(int languageIndex, QWidget* parent = nullptr);

    const CGifImage& Animation() const { return m_gif; }
    // Frames drawn so far; readable from any thread.
    int FramesDrawn() const { return m_framesDrawn.load(); }

public slots:
    void reject() override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawNextFrame();
    void CentreOnScreen();

    CGifImage m_gif;
    QTimer m_frameTimer;
    QPixmap m_frame;
    std::atomic<int> m_framesDrawn = 0;
};
