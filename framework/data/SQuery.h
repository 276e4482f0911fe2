/*
 * Adds plain stored settings to the platform query: each setter just keeps its value and each
 * getter hands it back, with no check, no signal and no change to the statement or the connection.
 * The text getters return references to the members, so a caller that needs a value beyond the
 * next set or the query's life must copy it.
 */
#pragma once

#include "platform/db/SqlQuery.h"

#include <QString>

// The suite's direct query: the platform query with the descriptive settings that the suite's
// logging tools read. None of them changes what the query does.
//
// SPasswordDataBaseLog is a secret: it lives in memory only, is never written to any stream or
// file and never appears in diagnostic output, which is why this class declares no Qt properties.
class SQuery : public SqlQuery {
    Q_OBJECT

public:
    explicit SQuery(QObject* owner = nullptr);

    // TVDatasetLog takes the table name for its audit rows from here and raises when it is blank,
    // so a query watched by it needs this set before the first logged edit or delete.
    const QString& SMainTable() const { return sMainTable_; }
    void setSMainTable(const QString& value) { sMainTable_ = value; }
    // Unlike the setter of the same name in SClientDataSet, which drops its value, this one stores
    // it; the same goes for the two criteria below.
    int Company() const { return company_; }
    void setCompany(int value) { company_ = value; }
    const QString& Criteria() const { return criteria_; }
    void setCriteria(const QString& value) { criteria_ = value; }
    const QString& SortCriteria() const { return sortCriteria_; }
    void setSortCriteria(const QString& value) { sortCriteria_ = value; }
    bool DebugMode() const { return debugMode_; }
    void setDebugMode(bool value) { debugMode_ = value; }
    const QString& SProgramName() const { return sProgramName_; }
    void setSProgramName(const QString& value) { sProgramName_ = value; }
    const QString& SUser() const { return sUser_; }
    void setSUser(const QString& value) { sUser_ = value; }
    // Held apart from the statement that runs: changing sql() does not update this text, nor the
    // other way round.
    const QString& OriginalSQL() const { return originalSQL_; }
    void setOriginalSQL(const QString& value) { originalSQL_ = value; }
    const QString& SIPcliente() const { return sIPcliente_; }
    void setSIPcliente(const QString& value) { sIPcliente_ = value; }
    const QString& SMaquinaCliente() const { return sMaquinaCliente_; }
    void setSMaquinaCliente(const QString& value) { sMaquinaCliente_ = value; }
    bool SLogSQL() const { return sLogSQL_; }
    void setSLogSQL(bool value) { sLogSQL_ = value; }
    const QString& SFiltrarUsuarioLog() const { return sFiltrarUsuarioLog_; }
    void setSFiltrarUsuarioLog(const QString& value) { sFiltrarUsuarioLog_ = value; }
    const QString& SFiltrarProgramaLog() const { return sFiltrarProgramaLog_; }
    void setSFiltrarProgramaLog(const QString& value) { sFiltrarProgramaLog_ = value; }
    const QString& STiempoLog() const { return sTiempoLog_; }
    void setSTiempoLog(const QString& value) { sTiempoLog_ = value; }
    const QString& SHostNameLog() const { return sHostNameLog_; }
    void setSHostNameLog(const QString& value) { sHostNameLog_ = value; }
    const QString& SDataBaseLog() const { return sDataBaseLog_; }
    void setSDataBaseLog(const QString& value) { sDataBaseLog_ = value; }
    const QString& SUserDataBaseLog() const { return sUserDataBaseLog_; }
    void setSUserDataBaseLog(const QString& value) { sUserDataBaseLog_ = value; }
    // Hands out the plain text, so callers must keep it out of logs and messages. A Q_PROPERTY for
    // it would let generic code read it by name through the meta-object.
    const QString& SPasswordDataBaseLog() const { return sPasswordDataBaseLog_; }
    void setSPasswordDataBaseLog(const QString& value) { sPasswordDataBaseLog_ = value; }

private:
    QString sMainTable_;
    int company_ = 0;
    QString criteria_;
    QString sortCriteria_;
    bool debugMode_ = false;
    QString sProgramName_;
    QString sUser_;
    QString originalSQL_;
    QString sIPcliente_;
    QString sMaquinaCliente_;
    bool sLogSQL_ = false;
    QString sFiltrarUsuarioLog_;
    QString sFiltrarProgramaLog_;
    QString sTiempoLog_;
    QString sHostNameLog_;
    QString sDataBaseLog_;
    QString sUserDataBaseLog_;
    QString sPasswordDataBaseLog_;
};
