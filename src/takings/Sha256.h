#pragma once

#include <QByteArrayView>

// SHA-256 as the ledger's digests take it: through the processor's SHA instructions where it has
// them (OpenSSL's libcrypto), a context kept per thread so that no digest allocates.
namespace Sha256 {

constexpr int Bytes = 32;
constexpr int HexDigits = 2 * Bytes;

void digest(QByteArrayView bytes, unsigned char (&out)[Bytes]);
// The digest as 64 lowercase hex digits written into out.
void hexDigest(QByteArrayView bytes, char (&out)[HexDigits]);

} // namespace Sha256
