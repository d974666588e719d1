/*
 * Turns a protocol file into command bytes in two stages. Load keeps the templates as text, keyed
 * by decimal command code, and Build parses one each time a command is asked for. A bad token
 * therefore shows up only in Build, as an empty result for that command, while the other commands
 * keep working.
 */
#include "platform/tindrel/TindrelProtocol.h"

#include "platform/tindrel/Tindrel.h"

#include "common/IniFile.h"
#include "common/TextCodec.h"

#include <QFileInfo>
#include <QStringList>

namespace {
const QString kProtocol = QStringLiteral("PROTOCOL");
const QString kCommands = QStringLiteral("COMMANDS");

// The byte of a token, -1 for a token that is no byte.
int TokenByte(const QString& token, int address, int speed, int param, int sum) {
    if (token == QLatin1String("{A}"))
        return address & 0xFF;
    if (token == QLatin1String("{S}"))
        return speed & 0xFF;
    if (token == QLatin1String("{P}"))
        return param & 0xFF;
    if (token == QLatin1String("{C}"))
        return sum & 0xFF;
    bool ok = false;
    const int value = token.toInt(&ok, 16);
    // A literal needs two characters that parse as hex: "1F" gives 31, while "F" or "01F" gives -1
    // and makes Build drop the whole command.
    return ok && token.size() == 2 ? value : -1;
}
} // namespace

bool CTindrelProtocol::Load(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    const CIniFile ini(path);
    std::map<int, QString> templates;
    for (const auto& [key, value] : ini.Entries(kCommands)) {
        bool ok = false;
        const int code = key.toInt(&ok);
        // Keys that are not decimal numbers are skipped; emplace keeps the first template if two
        // keys give the same number, such as "7" and "07".
        if (ok && !value.isEmpty())
            templates.emplace(code, value);
    }
    if (templates.empty())
        return false;
    // Members change only from here on, so a failed Load leaves an earlier protocol intact.
    m_name = ini.GetString(kProtocol, QStringLiteral("Name"));
    m_delay = ini.GetInt(kProtocol, QStringLiteral("delay"), 0);
    m_templates = std::move(templates);
    return true;
}

QByteArray CTindrelProtocol::Build(int command, int address, int speed, int param) const {
    const auto found = m_templates.find(command);
    if (found == m_templates.end())
        return {};
    QByteArray bytes;
    int sum = 0;
    for (const QString& token : found->second.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int value = TokenByte(token, address, speed, param, sum);
        // A command is built whole or not at all: a bad token, or one byte beyond
        // TINDREL_COMMAND_SIZE, discards what was gathered.
        if (value < 0 || bytes.size() >= TINDREL_COMMAND_SIZE)
            return {};
        bytes.append(static_cast<char>(value));
        sum += value;
    }
    return bytes;
}

QByteArray CTindrelProtocol::Text() const {
    return TextCodec::Encode(m_name) + " delay=" + QByteArray::number(m_delay);
}
