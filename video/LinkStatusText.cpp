/*
 * Maps a link result to its language text; results -103 and -105 share one.
 */
#include "video/LinkStatusText.h"

#include "common/Lang.h"

QString LinkStatusText(int result) {
    switch (result) {
    case 0: return GetLangString(267);
    case 1: return QString();
    case 2: return GetLangString(268);
    case 3: return GetLangString(269);
    case 4: return GetLangString(270);
    case 5: return GetLangString(271);
    case 6: return GetLangString(272);
    case -102: return GetLangString(273);
    case -103:
    case -105: return GetLangString(274);
    case -106: return GetLangString(275);
    case -112: return GetLangString(276);
    // Unlisted codes are formatted into text 266, so a result such as -7 still shows its number.
    default: return FormatLangString(266, result);
    }
}
