#include "common/LangLookup.h"

#include "common/IniSnapshot.h"
#include "common/LangKeys.h"

namespace {
// A language file holds thousands of keys: its shared snapshot is parsed
// once and again whenever the file changes on disk, so that a changed or
// newly selected file takes effect for every lookup that follows.
QString Read(const QString& key, int bufferSize, const QString& file) {
    return LangLookup::ReadValue(*CIniSnapshot::Shared(file), key, bufferSize);
}
} // namespace

namespace LangLookup {

QString ReadValue(const CIniSnapshot& table, const QString& key, int bufferSize) {
    return table.GetString(QString::fromLatin1(LangKeys::kSection), key, QString(), bufferSize);
}

QString ReadLangName(const QString& file) { return Read(LangKeys::Title(), kTitleBuffer, file); }

QString ReadLangString(int id, const QString& file) { return Read(LangKeys::Text(id), kTextBuffer, file); }

QString ReadLangDlgText(int dialog, int control, const QString& file) {
    return Read(LangKeys::Control(dialog, control), kTextBuffer, file);
}

QString ReadLangMenuText(int menu, int command, const QString& file) {
    return Read(LangKeys::MenuCommand(menu, command), kTextBuffer, file);
}

} // namespace LangLookup
