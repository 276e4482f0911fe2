#pragma once

#include "server/session/Session.h"
#include "tests/server/support/EngineFixture.h"

#include <memory>

// A database with the server's sign-on tables filled for a few users:
//   ANA    "C" with every right in every company (row of company 0), companies 1 and 2
//   DIEGO  "D" in company 1 only (no rights in company 2), companies 1 and 2
//   VERA   "A", view only, company 1
//   CARLOS "C" who may edit but neither insert nor delete, company 1
//   SINPROG a valid user without rights for the program
// All sign on with the same secret, created the way the seeder creates it.
class SessionTest : public EngineTest {
protected:
    static const QString secret;

    void SetUp() override;

    static Variant loginValues(const QString& user, const QString& key, int company);
    // A fresh session signed on as user in company (fails the test when refused).
    std::unique_ptr<Session> signedOn(const QString& user, int company = 1);
    Variant call(Session& session, const QString& method, std::vector<Variant> args);
    // A delta of one inserted row of table, with the columns the server describes for it; values by
    // column name, the rest null.
    Delta insertion(Session& session, const QString& table, const std::vector<std::pair<QString, Variant>>& values);
    int count(const QString& statement, const std::vector<Variant>& params = {});
};
