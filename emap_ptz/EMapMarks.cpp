/*
 * Writes an alarm value into an item and ignores a null item.
 */
#include "emap_ptz/EMapMarks.h"

#include "emap_ptz/VexoEMapDev.h"

void CEMapMarks::SetMark(CVexoEMapDev* item, int value)
{
    if (item && item->m_nAlarmState != value)
        item->m_nAlarmState = value;
}
