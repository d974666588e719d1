/*
 * Turns a password into its stored form and back; Unprotect returns a text it does not recognise
 * unchanged, so older clear passwords still load.
 */
#include "tvwall/DecoderPassword.h"

#include "common/FileCipher.h"
#include "common/TextCodec.h"

#include <QRegularExpression>

namespace {

const QLatin1String kMarker("{QVP}");

} // namespace

QString DecoderPassword::Protect(const QString& password) {
    if (password.isEmpty())
        return password;
    return kMarker + QString::fromLatin1(EncipherBytes(TextCodec::Encode(password)).toHex());
}

QString DecoderPassword::Unprotect(const QString& stored) {
    if (!stored.startsWith(kMarker))
        return stored;
    const QString digits = stored.mid(kMarker.size());
    const QByteArray hex = digits.toLatin1();
    // Takes whole pairs of lowercase digits, as toHex writes them; a bare marker or an odd count
    // is returned as stored.
    static const QRegularExpression kHex(QStringLiteral("^([0-9a-f]{2})+$"));
    if (!kHex.match(digits).hasMatch())
        return stored;
    return TextCodec::Decode(DecipherBytes(QByteArray::fromHex(hex)));
}
