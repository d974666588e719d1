/*
 * Runs bytes or whole files through RC4 under a key derived from a pass phrase. Both directions
 * end in one helper, Cipher for memory and CipherFile for files, because RC4 XORs the data with a
 * keystream and a second pass restores it. The file functions look the pass phrase up in
 * DefaultParam.ini, while the byte functions also accept one from the caller.
 */
#include "common/FileCipher.h"

#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "common/Rc4Stream.h"
#include "common/SafeFile.h"
#include "common/TextCodec.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

constexpr qint64 kBlockSize = 1000;

QByteArray Cipher(const QByteArray& data, const QString& passPhrase) {
    QByteArray result = data;
    CRc4Stream(CipherKey(passPhrase)).Process(result);
    return result;
}

// The source in blocks, each run through one continuous stream.
bool CipherFile(const QString& sourcePath, const QString& destinationPath) {
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // The keystream position carries over from block to block; a new stream per block would give
    // other bytes than Cipher does for the same data.
    CRc4Stream stream(CipherKey(CipherPassPhrase()));
    return SafeFile::Save(
        destinationPath,
        [&](QIODevice& destination) {
            QByteArray block(kBlockSize, '\0');
            for (;;) {
                const qint64 read = source.read(block.data(), kBlockSize);
                if (read < 0)
                    return false;
                // A read of nothing counts as success only at the end of the source.
                if (read == 0)
                    return source.atEnd();
                // The last block may be short: 2500 bytes pass as 1000, 1000 and 500.
                stream.Process(block.data(), read);
                if (destination.write(block.constData(), read) != read)
                    return false;
            }
        },
        true);
}

} // namespace

QString CipherPassPhrase() {
    return CIniFile(CProgramFolder::File(QStringLiteral("DefaultParam.ini")))
        .GetString(QStringLiteral("USERLISTCIPHER"), QStringLiteral("PASSPHRASE"),
                   QStringLiteral("quillmarbenoz Tavernpike"));
}

QByteArray CipherKey(const QString& passPhrase) {
    return QCryptographicHash::hash(TextCodec::Encode(passPhrase), QCryptographicHash::Md5);
}

QByteArray EncipherBytes(const QByteArray& plain, const QString& passPhrase) { return Cipher(plain, passPhrase); }

QByteArray DecipherBytes(const QByteArray& enciphered, const QString& passPhrase) {
    return Cipher(enciphered, passPhrase);
}

bool EncipherFile(const QString& sourcePath, const QString& destinationPath) {
    return CipherFile(sourcePath, destinationPath);
}

bool DecipherFile(const QString& sourcePath, const QString& destinationPath) {
    return CipherFile(sourcePath, destinationPath);
}
