/*
 * Loads the built-in texts from a compiled-in resource at the first lookup and answers every later
 * one from the same map. Parse splits the bytes into lines and keeps those with a number and a
 * quoted text, which Unquote resolves. If the resource cannot be opened the map is empty, and
 * lookups give empty texts.
 */
#include "common/LangBuiltinStrings.h"

#include <QFile>
#include <QList>

// The resource is compiled into a static library: nothing else would pull it in.
static void InitBuiltinResource() { Q_INIT_RESOURCE(LangBuiltinStrings); }

namespace {
const std::map<unsigned, QString>& LoadTable() {
    // The language runs this initializer once even when threads race to it, and the map is const
    // afterwards, so readers need no lock.
    static const std::map<unsigned, QString> table = [] {
        // Must come before the open: the path does not resolve until the resource is registered.
        InitBuiltinResource();
        QFile file(QStringLiteral(":/lang/LangBuiltinStrings.txt"));
        return file.open(QIODevice::ReadOnly) ? CLangBuiltinStrings::Parse(file.readAll())
                                              : std::map<unsigned, QString>();
    }();
    return table;
}

// The text between the quotes of "...", escapes resolved; false when the
// quotes are missing.
bool Unquote(const QString& quoted, QString& text) {
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')) || !quoted.endsWith(QLatin1Char('"')))
        return false;
    text.clear();
    for (qsizetype i = 1; i < quoted.size() - 1; ++i) {
        QChar c = quoted[i];
        // A backslash right before the closing quote has nothing to escape and stays as it is.
        if (c == QLatin1Char('\\') && i + 1 < quoted.size() - 1) {
            const QChar escaped = quoted[++i];
            c = escaped == QLatin1Char('n')   ? QChar(u'\n')
                : escaped == QLatin1Char('r') ? QChar(u'\r')
                : escaped == QLatin1Char('t') ? QChar(u'\t')
                                              : escaped;
        }
        text += c;
    }
    return true;
}
} // namespace

std::map<unsigned, QString> CLangBuiltinStrings::Parse(const QByteArray& utf8) {
    std::map<unsigned, QString> table;
    for (QByteArray line : utf8.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype space = line.indexOf(' ');
        bool numeric = false;
        // Without a space, or with one at the start, numeric stays false and the slice below is
        // not reached.
        const unsigned id = space > 0 ? line.first(space).toUInt(&numeric) : 0;
        QString text;
        // emplace keeps the first text when a number occurs twice.
        if (numeric && Unquote(QString::fromUtf8(line.sliced(space + 1)), text))
            table.emplace(id, text);
    }
    return table;
}

const std::map<unsigned, QString>& CLangBuiltinStrings::All() { return LoadTable(); }

QString CLangBuiltinStrings::Text(unsigned id) {
    const auto& table = LoadTable();
    const auto found = table.find(id);
    return found == table.end() ? QString() : found->second;
}

bool CLangBuiltinStrings::Contains(unsigned id) { return LoadTable().count(id) != 0; }
