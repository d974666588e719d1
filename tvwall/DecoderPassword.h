#pragma once

#include <QString>

// The protected form of a decoder password in decoder.cfg: the marker
// "{QVP}" and the hex digits of the password's code-page bytes enciphered
// with the configured file cipher. A stored text without the marker (or
// with one that does not decode) is a clear password of an older file.
namespace DecoderPassword {

QString Protect(const QString& password);
QString Unprotect(const QString& stored);

} // namespace DecoderPassword
