#pragma once

#include "controls/SkinWidget.h"

// A picture at its own (or the given) size, nothing drawn without one. The
// on flag is the owner's: the control never reads it.
class CMyBitmapStatic : public CSkinWidget {
    Q_OBJECT
public:
    explicit CMyBitmapStatic(QWidget* parent = nullptr);

    // False, showing nothing, when the file cannot be loaded.
    bool SetBitmap(const QString& path, int cx, int cy);
    int On() const { return m_on; }
    void SetOn(int on) { m_on = on; }

protected:
    const QPixmap* PictureToDraw() const override;

private:
    int m_on = 0;
};
