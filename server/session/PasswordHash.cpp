/*
 * Turns a secret and a salt into a hash of fixed size through OpenSSL and compares two such
 * hashes. The same hash comes back only for the same secret, salt and iteration count, so a later
 * check has to repeat derive with the values used the first time. A failing library call raises,
 * so no caller receives a buffer that was not filled.
 */
#include "server/session/PasswordHash.h"

#include "platform/core/Exceptions.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

QByteArray PasswordHash::newSalt()
{
    QByteArray salt(saltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltSize) != 1)
        throw Exception(QStringLiteral("No se pudo generar la sal de la clave"));
    return salt;
}

QByteArray PasswordHash::derive(const QString& secret, const QByteArray& salt, int iterations)
{
    if (iterations < 1)
        throw Exception(QStringLiteral("Número de iteraciones de la clave no válido: %1").arg(iterations));
    // The hash covers bytes, so changing the encoding would change the hash of every secret with
    // accented letters.
    const QByteArray text = secret.toUtf8();
    QByteArray hash(hashSize, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(text.constData(), int(text.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                                     iterations, EVP_sha256(), hashSize,
                                     reinterpret_cast<unsigned char*>(hash.data()));
    if (ok != 1)
        throw Exception(QStringLiteral("No se pudo calcular la huella de la clave"));
    return hash;
}

bool PasswordHash::matches(const QByteArray& expected, const QByteArray& actual)
{
    // The sizes go first because CRYPTO_memcmp reads the same length from both buffers.
    return expected.size() == actual.size()
        && CRYPTO_memcmp(expected.constData(), actual.constData(), size_t(expected.size())) == 0;
}
