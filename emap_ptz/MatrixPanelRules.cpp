/*
 * Builds the matrix panel's key table once and answers lookups and number edits from it.
 * KeyCommand finds a key by its distance from the first id, so the table must stay in id order
 * without gaps. The other functions work on the text of the number edits and keep no state.
 */
#include "emap_ptz/MatrixPanelRules.h"

#include "controls/DialogField.h"

#include <algorithm>

namespace MatrixPanelRules {
namespace {
constexpr int kShortChars = 3;

std::vector<MATRIX_KEY> BuildKeys()
{
    std::vector<MATRIX_KEY> keys;
    for (int digit = 0; digit <= 9; ++digit)
        keys.push_back({kFirstDigit + digit, QStringLiteral("mtx_num%1").arg(digit),
                        QStringLiteral("mtxnum%1").arg(digit), true, -1});
    const struct {
        const char* skinKey;
        const char* picture;
        int code;
    } named[] = {
        {"mtx_prev", "mtxprev", -1},        {"mtx_next", "mtxnext", -1},       {"mtx_del", "mtxdel", -1},
        {"mtx_enter", "mtxenter", kSwitchCode}, {"mtx_run", "mtxrun", 37},     {"mtx_group", "mtxgroup", 38},
        {"mtx_hold", "mtxhold", 42},        {"mtx_salvo", "mtxsalvo", 39},     {"mtx_backward", "mtxbackward", 41},
        {"mtx_forward", "mtxforward", 40},  {"mtx_armon", "mtxalarmon", 45},   {"mtx_armoff", "mtxalarmoff", 46},
        {"mtx_swon", "mtxswon", 43},        {"mtx_swoff", "mtxswoff", 44},     {"mtx_time", "mtxtime", 47},
    };
    // The fifteen named keys take 475 to 489, ending just before the first menu digit; adding or
    // removing one would shift the table positions of all later keys.
    int id = kPrev;
    for (const auto& key : named)
        keys.push_back({id++, QString::fromLatin1(key.skinKey), QString::fromLatin1(key.picture), false, key.code});
    for (int digit = 0; digit <= 9; ++digit)
        keys.push_back({kFirstMenuDigit + digit, QStringLiteral("mtxmenu%1").arg(digit),
                        QStringLiteral("mtxmenu%1").arg(digit), true, kMenuDigitCode});
    const struct {
        const char* name;
        int code;
    } menu[] = {
        {"mtxmenuon", 59},       {"mtxmenuoff", 60},       {"mtxmenuup", 51},        {"mtxmenudown", 52},
        {"mtxmenuleft", 53},     {"mtxmenuright", 54},     {"mtxmenuuppage", 55},    {"mtxmenudownpage", 56},
        {"mtxmenuleftpage", 57}, {"mtxmenurightpage", 58}, {"mtxmenu", kMenuOffCode},
    };
    // Eleven keys follow from 500 and end at kMenuLeave, 510.
    id = kFirstMenuDigit + 10;
    for (const auto& key : menu)
        keys.push_back({id++, QString::fromLatin1(key.name), QString::fromLatin1(key.name), false, key.code});
    return keys;
}
} // namespace

const std::vector<MATRIX_KEY>& Keys()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<MATRIX_KEY> keys = BuildKeys();
    return keys;
}

bool IsMenuKey(int id)
{
    return id >= kFirstMenuDigit && id <= kMenuLeave;
}

int Number(const QString& text)
{
    return DialogField::ParseInt(text).value_or(0);
}

int ShortNumber(const QString& text)
{
    // The text "12345" reads as 123.
    return Number(text.left(kShortChars));
}

QString Prev(const QString& text)
{
    // Text that is not a number counts as 0, so it also gives "0".
    return QString::number(std::max(Number(text) - 1, 0));
}

QString Next(const QString& text)
{
    return QString::number(Number(text) + 1);
}

std::optional<MATRIX_SEND> KeyCommand(int id, int param)
{
    // Enter and the keys before it are refused here, although enter has a code in the table.
    if (id <= kEnter || id > kLastKey)
        return std::nullopt;
    // Key 493 sends 3 whatever the edit holds. This precedes the -1 test, so menu digits work even
    // with a parameter of -1.
    if (id >= kFirstMenuDigit && id < kFirstMenuDigit + 10)
        param = id - kFirstMenuDigit;
    if (param == -1)
        return std::nullopt;
    // Key 479 is entry 14, which has code 37.
    return MATRIX_SEND{Keys()[static_cast<size_t>(id - kFirstKey)].code, param};
}

} // namespace MatrixPanelRules
