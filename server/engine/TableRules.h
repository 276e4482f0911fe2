#pragma once

#include "platform/packet/UpdateKind.h"
#include "server/engine/SchemaTable.h"

#include <QString>

// Who may write a table of the suite, by table: the rule the session applies to each change, and from
// it what the database grants clients at all. Every table not listed is read-only to clients.
enum class TableRule {
    // The program's main table: edit, insert and delete rights one by one.
    Program,
    // Rows written as part of saving or deleting a designation (observations, labour location, boss
    // hierarchy, salary history, staff-plan role, workflow links): any write right of the program.
    ProgramSideEffect,
    AuditInsertOnly,
    Note,
    NoteDetail,
    // The attachments' own rights, program "VBIEDFOR" of GN_PERMI.
    Documents,
    ReadOnly,
};

class TableRules {
public:
    static TableRule of(const QString& table);
    // Whether a client may ever make this change to the table, whatever his rights.
    static bool grants(const QString& table, UpdateKind operation);
    static bool takesWrites(const QString& table) { return of(table) != TableRule::ReadOnly; }
    // Whether clients see and write only the rows of their companies: the tables with COD_EMPR, but
    // for the notes' mail details, whose company is the employee's and whose note says who reads them.
    static bool isCompanyScoped(const SchemaTable& table);
};
