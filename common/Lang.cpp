#include "common/Lang.h"

#include "common/LangBuiltinStrings.h"
#include "common/LangLookup.h"
#include "common/LangMenuResources.h"
#include "common/TextCodec.h"

#include <QFileInfo>
#include <QMenu>
#include <QWidget>
#include <mutex>

namespace {
constexpr int kFormatLimit = 520;

std::mutex g_langFileMutex;
QString g_szLangFile;

bool Exists(const QString& langFile) { return !langFile.isEmpty() && QFileInfo(langFile).isFile(); }

QString CutToBytes(const QString& text, int maxBytes) {
    if (text.size() * 4 <= maxBytes)
        return text;
    return TextCodec::Decode(TextCodec::CutToBytes(TextCodec::Encode(text), maxBytes));
}
} // namespace

QString GetLangFile() {
    std::lock_guard lock(g_langFileMutex);
    return g_szLangFile;
}

void SetLangFile(const QString& path) {
    std::lock_guard lock(g_langFileMutex);
    g_szLangFile = path;
}

QWidget* TranslateDialog(int dialog, QWidget* window, const QString& langFile) {
    if (Exists(langFile))
        LangLookup::TranslateDlgWindow(dialog, window, langFile);
    return window;
}

QMenu* TranslateMenu(int menu, QMenu* hmenu, const QString& langFile) {
    if (Exists(langFile))
        LangLookup::TranslateMenuHandle(menu, hmenu, langFile);
    return hmenu;
}

std::unique_ptr<QMenu> LoadLangMenu(int menu) {
    std::unique_ptr<QMenu> loaded = CLangMenuResources::Create(menu);
    if (loaded)
        TranslateMenu(menu, loaded.get());
    return loaded;
}

QString GetLangStringFrom(unsigned id, const QString& langFile) {
    if (Exists(langFile))
        return LangLookup::ReadLangString(static_cast<int>(id), langFile);
    return CutToBytes(CLangBuiltinStrings::Text(id), LangLookup::kTextBuffer - 1);
}

QString GetLangString(unsigned id) { return GetLangStringFrom(id, GetLangFile()); }

QString FormatLangStringArgs(unsigned id, const std::vector<LangArg>& args) {
    const QString builtin = CLangBuiltinStrings::Text(id);
    const QString text = GetLangString(id);
    const QString& format = LangFormat::SameConversions(text, builtin) ? text : builtin;
    return CutToBytes(LangFormat::Format(format, args), kFormatLimit);
}

bool AddLangToolTip(QWidget* tool, unsigned id) {
    if (!tool)
        return false;
    tool->setToolTip(GetLangString(id));
    return true;
}

QString GetLangName() { return LangLookup::ReadLangName(GetLangFile()); }
