/*
 * Shows one picture: SetBitmap loads it as slot 0, which PictureToDraw hands back for drawing.
 */
#include "controls/MyBitmapStatic.h"

CMyBitmapStatic::CMyBitmapStatic(QWidget* parent) { setParent(parent); }

bool CMyBitmapStatic::SetBitmap(const QString& path, int cx, int cy) { return LoadPictures({path}, 1, cx, cy); }

const QPixmap* CMyBitmapStatic::PictureToDraw() const { return Pictures().At(0); }
