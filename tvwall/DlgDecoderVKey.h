#pragma once

#include "controls/KeyButtonOwner.h"

#include <QDialog>
#include <QPixmap>

class CDlgTVwall;

// The decoder's virtual keypad, an owned pop-up of the TV-wall panel: its
// keys go to the decoder of the wall's selected pane.
class CDlgDecoderVKey : public QDialog, public IKeyButtonOwner {
    Q_OBJECT
public:
    static constexpr int kDialog = 315;
    static constexpr int kWidth = 347;
    static constexpr int kHeight = 157;

    CDlgDecoderVKey(CDlgTVwall& canvas, QWidget* panel);

    void UpdateCaption();
    void OnKeyButtonDown(int controlId) override;
    void OnKeyButtonUp(int controlId) override;
    // A click key (digits, OK, DEV, F1, F2).
    void OnKeyClicked(int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AddKey(int control, const QString& label, const QRect& rect);

    CDlgTVwall& m_canvas;
    QPixmap m_background;
};
