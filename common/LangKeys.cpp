/*
 * Builds keys by joining a fixed prefix and decimal numbers without padding or separators, then
 * cutting the result to the key length: dialog 12 with control 3 gives "101123".
 */
#include "common/LangKeys.h"

namespace {
// A key is built in a 52-byte buffer.
constexpr int kKeyLength = 51;

QString Key(QString key) {
    key.truncate(kKeyLength);
    return key;
}
} // namespace

namespace LangKeys {

QString Title() { return QStringLiteral("0000000000"); }

QString Text(int id) { return Key(QStringLiteral("100000") + QString::number(id)); }

QString Control(int dialog, int control) {
    return Key(QStringLiteral("101") + QString::number(dialog) + QString::number(control));
}

QString MenuCommand(int menu, int command) {
    return Key(QStringLiteral("102") + QString::number(menu) + QString::number(command));
}

QString Popup(int menu, const int* positions, int depth) {
    QString key = QStringLiteral("102") + QString::number(menu);
    // depth is the index of the last position, so the array needs depth + 1 entries; menu 5 with
    // position 2 at depth 0 gives "10252".
    for (int level = 0; level <= depth; ++level)
        key += QString::number(positions[level]);
    return Key(key);
}

} // namespace LangKeys
