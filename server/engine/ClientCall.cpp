/*
 * Fixes a request's user, companies and limits when it is built, and words its refusals. The
 * session is asked again only for write refusals, so it must outlive the call.
 */
#include "server/engine/ClientCall.h"

#include "platform/core/Exceptions.h"

// The deadline counts from construction, so time spent before a statement starts uses up the limit
// too.
ClientCall::ClientCall(const SessionContext& session, Access access)
    : session_(session),
      access_(access),
      user_(session.userCode()),
      companies_(session.companies()),
      timeLimit_(session.statementTimeLimit()),
      deadline_(std::chrono::steady_clock::now() + timeLimit_),
      resultLimit_(session.resultLimit())
{
}

std::optional<QString> ClientCall::refusal(const QString& table, UpdateKind operation) const
{
    if (access_ == Access::Read)
        return readOnlyRefusal();
    // gn_notas and GN_NOTAS share one entry, so the session is asked once for both.
    const QString key = table.toUpper();
    auto known = refusals_.constFind(key);
    if (known == refusals_.cend())
        known = refusals_.insert(key, session_.writeRefusals(key));
    // Indexed by the operation's value, so the refusals must be stored in UpdateKind's order.
    return (*known)[size_t(operation)];
}

QString ClientCall::readOnlyRefusal()
{
    return QStringLiteral("Una consulta no puede modificar datos: use las sentencias de escritura del servidor");
}

QString ClientCall::companyRefusal(int company)
{
    return QStringLiteral("La empresa %1 no está entre las empresas de la sesión").arg(company);
}

QString ClientCall::timeLimitRefusal(std::chrono::milliseconds limit)
{
    return QStringLiteral("La sentencia superó el tiempo máximo de %1 ms y fue cancelada").arg(limit.count());
}

QString ClientCall::resultLimitRefusal() const
{
    return QStringLiteral("El resultado de la consulta supera los %1 bytes que admite el servidor: acote la consulta")
        .arg(resultLimit_);
}
