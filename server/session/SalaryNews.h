#pragma once

#include "platform/core/Variant.h"

#include <QString>

class Engine;

// The server's work behind CrearNovedades. A designation is pending a raise while it is in
// possession (state "P") and its last raise date FEC_INCR is empty or earlier than the new raise
// date. For each pending designation one payroll news row (NM_NOVED: company, designation, raise
// date, employee, contract, direction-bonus percentage) is written and FEC_INCR becomes the raise
// date, both in one transaction, so that asking twice for the same date writes nothing new.
class SalaryNews {
public:
    explicit SalaryNews(Engine& engine);

    // designation -1: every pending designation of the company. Returns "" when everything went
    // through, else one line per failure. The caller has checked the user's right to change the
    // designations.
    QString create(const QString& user, int company, int designation, double bonusPercent, DateTime raiseDate);

private:
    void createOne(const QString& user, int company, int designation, const Variant& employee,
                   const Variant& contract, double bonusPercent, DateTime raiseDate);

    Engine& engine_;
};
