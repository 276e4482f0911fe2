/*
 * Selects the designations pending a raise and handles them one by one, each in a transaction of
 * its own. The FEC_INCR that createOne writes is the column create filters on, so a finished
 * designation drops out of the next call for the same date. A failed one keeps its old date and is
 * picked up again when the call is repeated.
 */
#include "server/session/SalaryNews.h"

#include "platform/core/Exceptions.h"
#include "server/engine/Engine.h"

#include <QStringList>

SalaryNews::SalaryNews(Engine& engine) : engine_(engine) {}

QString SalaryNews::create(const QString& user, int company, int designation, double bonusPercent, DateTime raiseDate)
{
    QString statement = QStringLiteral("SELECT RMT_REGI, COD_EMPL, NRO_CONT FROM NM_ZLVNT "
                                       "WHERE COD_EMPR = :P_COD_EMPR AND EST_DESI = 'P' "
                                       "AND (FEC_INCR IS NULL OR FEC_INCR < :P_FEC_INCR)");
    // The values stand in the order of their placeholders, so the designation's value is appended
    // together with its condition.
    std::vector<Variant> params{company, raiseDate};
    if (designation != -1) {
        statement += QStringLiteral(" AND RMT_REGI = :P_RMT_REGI");
        params.emplace_back(designation);
    }
    const auto pending = engine_.select(statement + QStringLiteral(" ORDER BY RMT_REGI"), params);
    // An empty result is a failure only for a designation asked for by number; with -1 it means
    // there was nothing to do and the answer is "".
    if (pending.empty() && designation != -1)
        return QStringLiteral("La designación %1 no está pendiente de aumento").arg(designation);
    QStringList failures;
    for (const auto& row : pending) {
        // Caught inside the loop so that one failing designation neither stops the rest nor undoes
        // those already written.
        try {
            createOne(user, company, row[0].toInt(), row[1], row[2], bonusPercent, raiseDate);
        } catch (const Exception& e) {
            failures.append(QStringLiteral("Designación %1: %2").arg(row[0].toInt()).arg(e.message()));
        }
    }
    return failures.join(QStringLiteral("\r\n"));
}

void SalaryNews::createOne(const QString& user, int company, int designation, const Variant& employee,
                           const Variant& contract, double bonusPercent, DateTime raiseDate)
{
    // Without the shared transaction, a failure between the two statements would leave a news row
    // whose designation still counts as pending, and the next call would write it again.
    engine_.transaction([&] {
        engine_.execute(QStringLiteral("INSERT INTO NM_NOVED (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_REGI, "
                                       "FEC_NOVE, COD_EMPL, NRO_CONT, POR_PDIR) VALUES (:P_ACT_USUA, :P_ACT_HORA, "
                                       "'A', :P_COD_EMPR, :P_RMT_REGI, :P_FEC_NOVE, :P_COD_EMPL, :P_NRO_CONT, :P_POR_PDIR)"),
                        {user, engine_.serverNow(), company, designation, raiseDate, employee, contract, bonusPercent});
        engine_.execute(QStringLiteral("UPDATE NM_ZLVNT SET FEC_INCR = :P_FEC_INCR "
                                       "WHERE COD_EMPR = :P_COD_EMPR AND RMT_REGI = :P_RMT_REGI"),
                        {raiseDate, company, designation});
    });
}
