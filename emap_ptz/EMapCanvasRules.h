#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The rules of the map canvas that need no window: which picture an icon
// shows at each blink tick, where a dragged icon may go, how large a map
// link is and which skin pictures an item type uses.
namespace EMapCanvasRules {

inline constexpr int kBlinkMs = 1000;
inline constexpr int kLinkHeight = 20;
inline constexpr QSize kUnloadedIconSize{34, 18};

// The pushed state after one blink tick: an alarm output shows its state,
// any other item in alarm alternates, a quiet item shows its normal picture.
bool NextPushed(int type, int alarmState, bool pushed);

// The top-left corner of a dragged button: the press rectangle moved by the
// mouse offset, kept inside the map (0 ... map size - button size).
QPoint DraggedTo(const QRect& pressRect, const QPoint& pressPoint, const QPoint& now, const QSize& map);

// A sub-map link: 8 pixels per byte of the caption in the code page plus 4,
// 20 pixels high.
QSize LinkSize(const QString& caption);

struct ICON_FILES {
    QString normal;
    QString pushed;
    QString area;
};
// The skin file names of an item type's icon; empty for an unknown type.
ICON_FILES IconFiles(int type);

// The edit key's rectangle shifted back inside the drag limits (an empty
// size sets none).
QRect KeepInside(const QRect& rect, const QSize& limits);

} // namespace EMapCanvasRules
