/*
 * Turns a PIN into a salted hash string with libsodium and checks a PIN against such a string.
 * Both ways test the digits first, start the library, and hold the PIN's bytes in a holder that
 * wipes them at scope exit. hash() throws on a bad PIN, while verify() simply answers false.
 */
#include "PinHash.h"

#include "base/KorvelantError.h"

#include <QByteArray>
#include <sodium.h>

namespace PinHash {

namespace {

void initialise()
{
    // The static runs sodium_init() once, and a failure is remembered, so later calls throw as
    // well.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw KorvelantError(QStringLiteral("Şifreleme kitaplığı başlatılamadı."));
}

// The PIN's bytes, wiped when they go.
class PinBytes
{
public:
    explicit PinBytes(const QString& pin) : m_bytes(pin.toLatin1()) {}
    ~PinBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    // Copies are forbidden so that no second holder shares the buffer; QByteArray shares on copy,
    // and data() would then detach and wipe only the new copy.
    PinBytes(const PinBytes&) = delete;
    PinBytes& operator=(const PinBytes&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

bool isValid(const QString& pin)
{
    if (pin.size() < 4 || pin.size() > 12)
        return false;
    for (const QChar c : pin) {
        // Compares with ASCII digits only, so digits of other scripts are refused and toLatin1()
        // loses nothing.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString problem(const QString& pin)
{
    return isValid(pin) ? QString() : QStringLiteral("PIN 4 ile 12 arasında rakamdan oluşmalı.");
}

QString hash(const QString& pin)
{
    if (!isValid(pin))
        throw KorvelantError(problem(pin));
    initialise();
    const PinBytes bytes(pin);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.data(), bytes.size(), crypto_pwhash_OPSLIMIT_MODERATE,
                          crypto_pwhash_MEMLIMIT_MODERATE) != 0)
        throw KorvelantError(QStringLiteral("PIN saklanamadı: bellek yetmedi."));
    return QString::fromLatin1(out);
}

bool verify(const QString& stored, const QString& pin)
{
    if (stored.isEmpty() || !isValid(pin))
        return false;
    initialise();
    const PinBytes bytes(pin);
    const QByteArray text = stored.toLatin1();
    // The salt and cost limits are read from the stored string, so hashes made with other limits
    // still verify.
    return crypto_pwhash_str_verify(text.constData(), bytes.data(), bytes.size()) == 0;
}

} // namespace PinHash
