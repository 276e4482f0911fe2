/*
 * Stores and checks user secrets as a salt, a derived hash and an iteration count. Both
 * setPassword and verify pass the user code through normalizedUser, so spaces around it and its
 * case make no difference.
 */
#include "server/session/Credentials.h"

#include "platform/core/Exceptions.h"
#include "server/engine/Engine.h"
#include "server/session/PasswordHash.h"

namespace {
// Stands in for the salt of a user who does not exist, so that his refusal runs the same
// derivation as a wrong secret does.
const QByteArray kAbsentUserSalt = QByteArray(PasswordHash::saltSize, '\x5a');
}

Credentials::Credentials(Engine& engine) : engine_(engine) {}

QString Credentials::normalizedUser(const QString& user)
{
    return user.trimmed().toUpper();
}

void Credentials::setPassword(const QString& user, const QString& secret, int iterations)
{
    const QString code = normalizedUser(user);
    if (code.isEmpty() || secret.isEmpty())
        throw Exception(QStringLiteral("El usuario y la clave no pueden estar vacíos"));
    const QByteArray salt = PasswordHash::newSalt();
    const QByteArray hash = PasswordHash::derive(secret, salt, iterations);
    // Delete and insert share one transaction, so that replacing a secret does not leave the user
    // with none if the insert fails.
    engine_.transaction([&] {
        engine_.execute(QStringLiteral("DELETE FROM SV_CLAVE WHERE COD_USUA = :P_COD_USUA"), {code});
        engine_.execute(QStringLiteral("INSERT INTO SV_CLAVE (COD_USUA, SAL_CLAV, HAS_CLAV, NUM_ITER) "
                                       "VALUES (:P_COD_USUA, :P_SAL_CLAV, :P_HAS_CLAV, :P_NUM_ITER)"),
                        {code, QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()), iterations});
    });
}

bool Credentials::verify(const QString& user, const QString& secret) const
{
    if (secret.isEmpty())
        return false;
    const auto rows = engine_.select(
        QStringLiteral("SELECT SAL_CLAV, HAS_CLAV, NUM_ITER FROM SV_CLAVE WHERE COD_USUA = :P_COD_USUA"),
        {normalizedUser(user)});
    if (rows.empty()) {
        // The result is dropped: the call is made for the time it takes, at the highest count
        // stored.
        PasswordHash::derive(secret, kAbsentUserSalt, strongestIterations());
        return false;
    }
    const auto& row = rows.front();
    const QByteArray salt = QByteArray::fromHex(row[0].toString().trimmed().toLatin1());
    const QByteArray expected = QByteArray::fromHex(row[1].toString().trimmed().toLatin1());
    // The row's own count is used, so secrets stored under an earlier setting still verify after
    // that setting changes.
    return PasswordHash::matches(expected, PasswordHash::derive(secret, salt, row[2].toInt()));
}

int Credentials::strongestIterations() const
{
    const auto rows = engine_.select(QStringLiteral("SELECT MAX(NUM_ITER) FROM SV_CLAVE"), {});
    // MAX over an empty table yields one row holding null, so that case falls back to 1 as well as
    // an empty result.
    return rows.empty() || rows.front()[0].isEmptyOrNull() ? 1 : rows.front()[0].toInt();
}
