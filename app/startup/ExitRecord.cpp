/*
 * Keeps in an ini file whether the last run ended in order and when it was last alive. At start
 * CheckLastExit reads the code left behind and sets it to "0", heartbeats renew the time during
 * the run, and MarkOrderlyEnd sets "1". The object holds only the path; the state lives in the
 * file and so outlasts a crash.
 */
#include "app/startup/ExitRecord.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"

namespace {

const QString kExit = QStringLiteral("EXIT");
const QString kExitCode = QStringLiteral("EXITCODE");
const QString kExitTime = QStringLiteral("EXITTIME");

// Leading decimal digits after an optional sign, like atoi; 0 without any.
int LeadingNumber(const QString& text) {
    // " 12ab" gives 12, "-07" gives -7 and "x5" gives 0.
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return negative ? -value : value;
}

} // namespace

CExitRecord::CExitRecord() : CExitRecord(CProgramFolder::File(QStringLiteral("exit.ini"))) {}

CExitRecord::CExitRecord(QString path) : m_path(std::move(path)) {}

// Call it once per start: a second call in the same run finds the "0" written by the first and
// reports an unfinished run. A missing code reads as "1", so a first start reports nothing.
std::optional<QString> CExitRecord::CheckLastExit() const {
    const CIniFile ini(m_path);
    std::optional<QString> lastHeartbeat;
    if (ini.GetString(kExit, kExitCode, QStringLiteral("1"), 4) == QLatin1String("0"))
        lastHeartbeat = HeartbeatText();
    ini.WriteString(kExit, kExitCode, QStringLiteral("0"));
    return lastHeartbeat;
}

QString CExitRecord::HeartbeatText() const {
    const CIniFile ini(m_path);
    const auto field = [&ini](const char* key, int digits) {
        return LeadingNumber(ini.GetString(kExitTime, QString::fromLatin1(key), QString(), digits + 1));
    };
    // The file holds plain numbers, padded only here: 2024, 3, 7, 9, 5, 0 give "2024-03-07
    // 09-05-00".
    return QString::asprintf("%04d-%02d-%02d %02d-%02d-%02d", field("YEAR", 4), field("MONTH", 2), field("DAY", 2),
                             field("HOUR", 2), field("MINUTE", 2), field("SECOND", 2));
}

void CExitRecord::MarkOrderlyEnd() const {
    CIniFile(m_path).WriteString(kExit, kExitCode, QStringLiteral("1"));
}

void CExitRecord::WriteHeartbeat(const QDateTime& now) const {
    const CIniFile ini(m_path);
    const QDate date = now.date();
    const QTime time = now.time();
    ini.WriteInt(kExitTime, QStringLiteral("YEAR"), date.year());
    ini.WriteInt(kExitTime, QStringLiteral("MONTH"), date.month());
    ini.WriteInt(kExitTime, QStringLiteral("DAY"), date.day());
    ini.WriteInt(kExitTime, QStringLiteral("HOUR"), time.hour());
    ini.WriteInt(kExitTime, QStringLiteral("MINUTE"), time.minute());
    ini.WriteInt(kExitTime, QStringLiteral("SECOND"), time.second());
}

bool CExitRecord::CountTick(int& ticks) {
    // The old count is compared: 0 to 30 return false on 31 calls, 31 returns true on the 32nd.
    // The caller owns the counter and starts it at 0.
    if (ticks++ <= kTicksBetweenHeartbeats)
        return false;
    ticks = 0;
    return true;
}
