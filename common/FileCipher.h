#pragma once

#include <QByteArray>
#include <QString>

// The cipher that protects the user list on disk: one RC4 stream under the
// 16-byte MD5 digest of the pass phrase. Enciphering and deciphering are the
// same operation; a result always has the length of its source.

// The pass phrase: DefaultParam.ini [USERLISTCIPHER] PASSPHRASE, with the
// built-in value as default.
QString CipherPassPhrase();
// The RC4 key of a pass phrase: the MD5 digest of its code-page bytes.
QByteArray CipherKey(const QString& passPhrase);

QByteArray EncipherBytes(const QByteArray& plain, const QString& passPhrase = CipherPassPhrase());
QByteArray DecipherBytes(const QByteArray& enciphered, const QString& passPhrase = CipherPassPhrase());

// Write the enciphered (deciphered) form of the source file to the
// destination, reading it in blocks of 1000 bytes under the configured pass
// phrase. The destination is replaced only when every block was read and
// written, and it is readable by the owner only; false when the source
// cannot be read or the destination cannot be written.
bool EncipherFile(const QString& sourcePath, const QString& destinationPath);
bool DecipherFile(const QString& sourcePath, const QString& destinationPath);
