/*
 * Moves the four login values between a PlayUserParam and an ini file, enciphering the password on
 * the way out and deciphering it on the way in. Address, user and password fall back to
 * DefaultParam.ini and then to a built-in value, the port to a built-in value alone.
 */
#include "storage/PlayUserParam.h"

#include "common/FileCipher.h"
#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "common/TextCodec.h"

#include <QFile>

namespace {

const QString kSection = QStringLiteral("USERINFO");
const QString kDefaults = QStringLiteral("PLAYUSERPARAM");
const QString kCipherPrefix = QStringLiteral("enc:");
constexpr int kValueBuffer = 50;
constexpr int kPortBuffer = 17;

QString Default(const QString& key, const QString& value) {
    return CIniFile(CProgramFolder::File(QStringLiteral("DefaultParam.ini")))
        .GetString(kDefaults, key, value);
}

QString Protect(const QString& password) {
    // Hex keeps arbitrary cipher bytes printable on one ini line; 16 bytes become 32 digits after
    // the prefix.
    return kCipherPrefix + QString::fromLatin1(EncipherBytes(TextCodec::Encode(password)).toHex());
}

QString Unprotect(const QString& stored) {
    if (!stored.startsWith(kCipherPrefix))
        return stored;
    return TextCodec::Decode(DecipherBytes(QByteArray::fromHex(stored.mid(kCipherPrefix.size()).toLatin1())));
}

} // namespace

PlayUserParam PlayUserParam::Read(const QString& path) {
    const CIniFile ini(path);
    PlayUserParam param;
    param.address =
        ini.GetString(kSection, QStringLiteral("ADDRESS"),
                      Default(QStringLiteral("ADDRESS"), QStringLiteral("192.168.1.100")), kValueBuffer);
    param.user = ini.GetString(kSection, QStringLiteral("USERNAME"),
                               Default(QStringLiteral("USERNAME"), QStringLiteral("613027")), kValueBuffer);
    // Read without kValueBuffer, since the stored form takes two digits for each cipher byte plus
    // the prefix. An empty value counts as missing, and the default that replaces it is used as
    // plain text.
    const QString stored = ini.GetString(kSection, QStringLiteral("PSW"));
    param.password =
        stored.isEmpty() ? Default(QStringLiteral("PSW"), QStringLiteral("613027")) : Unprotect(stored);
    // Text that is not a number gives port 0; 3000 stands in for a missing entry.
    param.port = ini.GetString(kSection, QStringLiteral("PORT"), QStringLiteral("3000"), kPortBuffer).toInt();
    return param;
}

bool PlayUserParam::Write(const QString& path) const {
    const bool written =
        CIniFile(path).WriteEntries({{kSection, QStringLiteral("ADDRESS"), address},
                                     {kSection, QStringLiteral("USERNAME"), user},
                                     {kSection, QStringLiteral("PSW"), Protect(password)},
                                     {kSection, QStringLiteral("PORT"), QString::number(port)}});
    // The result is also false when the entries were written but the permissions could not be set.
    return written && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
