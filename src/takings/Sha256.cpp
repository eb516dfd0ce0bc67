/*
 * Computes SHA-256 through OpenSSL's EVP interface with one fetched algorithm for the process and
 * one reused context per thread. hexDigest builds on digest, and any failing step raises
 * KorvelantError.
 */
#include "Sha256.h"

#include "base/KorvelantError.h"

#include <openssl/evp.h>

#include <memory>

namespace Sha256 {

namespace {

struct ContextFree
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

const EVP_MD* algorithm()
{
    // Fetched once: a digest started from it needs no look-up of its provider.
    static const EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

// Being thread_local, the context is never shared between threads and is freed when its thread
// ends.
EVP_MD_CTX* context()
{
    thread_local const std::unique_ptr<EVP_MD_CTX, ContextFree> kept(EVP_MD_CTX_new());
    return kept.get();
}

} // namespace

void digest(QByteArrayView bytes, unsigned char (&out)[Bytes])
{
    EVP_MD_CTX* const ctx = context();
    unsigned int length = 0;
    // Each digest starts with an init, which resets whatever the previous one left in the kept
    // context.
    if (!ctx || !algorithm() || EVP_DigestInit_ex2(ctx, algorithm(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx, bytes.data(), size_t(bytes.size())) != 1 ||
        EVP_DigestFinal_ex(ctx, out, &length) != 1 || length != Bytes)
        throw KorvelantError(QStringLiteral("SHA-256 özeti hesaplanamadı"));
}

void hexDigest(QByteArrayView bytes, char (&out)[HexDigits])
{
    static const char hex[] = "0123456789abcdef";
    unsigned char hash[Bytes];
    digest(bytes, hash);
    for (int i = 0; i < Bytes; ++i) {
        // High half first: 0xa7 gives 'a', then '7'. No terminating zero is written.
        out[2 * i] = hex[hash[i] >> 4];
        out[2 * i + 1] = hex[hash[i] & 15];
    }
}

} // namespace Sha256
