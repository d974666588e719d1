/*
 * Stateless calculations for canvas buttons: blink state, drag limits, link size and picture
 * names. Results depend on the arguments alone, so the caller keeps the previous pushed flag that
 * NextPushed flips.
 */
#include "emap_ptz/EMapCanvasRules.h"

#include "common/TextCodec.h"
#include "emap_ptz/VexoEMapDev.h"

#include <algorithm>

namespace EMapCanvasRules {

bool NextPushed(int type, int alarmState, bool pushed)
{
    if (type == CVexoEMapDev::kAlarmOutput)
        return alarmState != 0;
    return alarmState != 0 ? !pushed : false;
}

QPoint DraggedTo(const QRect& pressRect, const QPoint& pressPoint, const QPoint& now, const QSize& map)
{
    const QPoint moved = pressRect.topLeft() + (now - pressPoint);
    // A button wider than the map gets the upper bound 0, since std::clamp needs low <= high. A 34
    // pixel button on a 100 pixel map may reach x = 66.
    const int right = std::max(0, map.width() - pressRect.width());
    const int bottom = std::max(0, map.height() - pressRect.height());
    return {std::clamp(moved.x(), 0, right), std::clamp(moved.y(), 0, bottom)};
}

QSize LinkSize(const QString& caption)
{
    return {8 * static_cast<int>(TextCodec::Encode(caption).size()) + 4, kLinkHeight};
}

ICON_FILES IconFiles(int type)
{
    switch (type) {
    case CVexoEMapDev::kCamera: return {"emap_cam.bmp", "emap_cam_push.bmp", "emap_cam_area.bmp"};
    case CVexoEMapDev::kAlarmInput: return {"emap_sensor.bmp", "emap_sensor_push.bmp", "emap_sensor_area.bmp"};
    case CVexoEMapDev::kAlarmOutput: return {"emap_output.bmp", "emap_output_push.bmp", "emap_output_area.bmp"};
    case CVexoEMapDev::kPreset: return {"emap_preset.bmp", "emap_cam_push.bmp", "emap_preset_area.bmp"};
    default: return {};
    }
}

QRect KeepInside(const QRect& rect, const QSize& limits)
{
    if (limits.isEmpty())
        return rect;
    QRect kept = rect;
    // QRect::right() is x + width - 1, hence the + 1. At x 90, width 20 and limit 100, 110 exceeds
    // 100 and x becomes 80.
    if (kept.right() + 1 > limits.width())
        kept.moveRight(limits.width() - 1);
    if (kept.bottom() + 1 > limits.height())
        kept.moveBottom(limits.height() - 1);
    // Done last, so a rectangle larger than the limits starts at 0 and overhangs right or bottom.
    kept.moveTo(std::max(0, kept.x()), std::max(0, kept.y()));
    return kept;
}

} // namespace EMapCanvasRules
