/*
 * Gives the text for a number from the selected language file while that file exists on disk,
 * otherwise from the built-in table. The selected path is shared state: it is copied out under the
 * mutex, so the file is read without holding the lock. Formatting uses the same lookup and
 * compares the text with the built-in one first.
 */
#include "common/Lang.h"

#include "common/LangBuiltinStrings.h"
#include "common/LangLookup.h"
#include "common/TextCodec.h"

#include <QFileInfo>
#include <mutex>

namespace {
constexpr int kFormatLimit = 520;

std::mutex g_langFileMutex;
QString g_szLangFile;

QString CutToBytes(const QString& text, int maxBytes) {
    // No character takes more than four bytes, so with a limit of 519 up to 129 characters skip
    // the encoding.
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

bool LangFileExists(const QString& langFile) { return !langFile.isEmpty() && QFileInfo(langFile).isFile(); }

QString GetLangStringFrom(unsigned id, const QString& langFile) {
    if (LangFileExists(langFile))
        return LangLookup::ReadLangString(static_cast<int>(id), langFile);
    return CutToBytes(CLangBuiltinStrings::Text(id), LangLookup::kTextBuffer - 1);
}

QString GetLangString(unsigned id) { return GetLangStringFrom(id, GetLangFile()); }

QString FormatLangStringArgs(unsigned id, const std::vector<LangArg>& args) {
    const QString builtin = CLangBuiltinStrings::Text(id);
    const QString text = GetLangString(id);
    // A file text with "%s" where the built-in one has "%d" is passed over here.
    const QString& format = LangFormat::SameConversions(text, builtin) ? text : builtin;
    return CutToBytes(LangFormat::Format(format, args), kFormatLimit);
}

QString GetLangName() { return LangLookup::ReadLangName(GetLangFile()); }
