/*
 * Pins down how TSentenciaGrupo turns the text of a main query into the pieces of a group
 * statement. One table of queries is read through an instance for table, alias and condition; a
 * second goes through the static single-table check, in its asking and its throwing form. A last
 * test collects the values for the named parameters of a statement. The queries are plain text and
 * the parameters are filled by hand, so the tests open no database.
 */
#include "services/TSentenciaGrupo.h"

#include "platform/core/Exceptions.h"
#include "platform/db/Params.h"

#include <gtest/gtest.h>

namespace {

// One query and the three readings expected of it; an empty alias or condition means that the
// query has none.
struct Lectura {
    const char* consulta;
    const char* tabla;
    const char* alias;
    const char* condicion;
};

// The main query read as the group statements read it: the table is the word before the alias,
// the ordering goes, the alias leaves the columns it qualifies but never a quoted text, a longer
// name that ends like it, or a sub-select.
const Lectura kLecturas[] = {
    {"SELECT A.* FROM NM_ZLVNT A WHERE A.COD_EMPR = 1 ORDER BY A.COD_JEDE", "NM_ZLVNT", "A", "WHERE COD_EMPR = 1"},
    {"select z.* from nm_zlvnt_hist z where z.Cod_Secc = 'z.Med' and Z.EST_DESI = 'P'", "NM_ZLVNT_HIST", "z",
     "where Cod_Secc = 'z.Med' and EST_DESI = 'P'"},
    {"SELECT A.* FROM NM_ZLVNT A WHERE A.COD_EMPR = 1 AND BA.X = 2 AND A_B.Y = 3", "NM_ZLVNT", "A",
     "WHERE COD_EMPR = 1 AND BA.X = 2 AND A_B.Y = 3"},
    {"SELECT A.* FROM NM_ZLVNT A WHERE A.COD_EMPR = 1 AND A.COD_EMPL IN (SELECT B.COD_EMPL FROM BI_EMPLE B "
     "WHERE B.COD_EMPL = A.COD_EMPL)",
     "NM_ZLVNT", "A",
     "WHERE A.COD_EMPR = 1 AND A.COD_EMPL IN (SELECT B.COD_EMPL FROM BI_EMPLE B WHERE B.COD_EMPL = A.COD_EMPL)"},
    {"SELECT *\r\n  FROM NM_ZLVNT\r\n WHERE COD_EMPR = :P_COD_EMPR\r\n   AND NRO_APRO = 'ORDER BY'\r\nORDER BY RMT_REGI\r\n",
     "NM_ZLVNT", "", "WHERE COD_EMPR = :P_COD_EMPR AND NRO_APRO = 'ORDER BY'"},
    {"SELECT (SELECT MAX(X) FROM GN_EMPRE WHERE 1 = 1) M, NM_ZLVNT.* FROM NM_ZLVNT WHERE COD_EMPR = 2", "NM_ZLVNT", "",
     "WHERE COD_EMPR = 2"},
    {"SELECT * FROM NM_ZLVNT", "NM_ZLVNT", "", ""},
    {"SELECT * FROM NM_ZLVNT ORDER BY RMT_REGI", "NM_ZLVNT", "", ""},
};

TEST(TSentenciaGrupoTest, ReadsTheTableTheAliasAndTheCondition)
{
    // In the second row the table is expected in upper case, NM_ZLVNT_HIST, while the alias keeps
    // its z and is also removed from Z.EST_DESI. In the fifth, line breaks and runs of blanks come
    // back as one blank.
    for (const Lectura& caso : kLecturas) {
        SCOPED_TRACE(caso.consulta);
        const TSentenciaGrupo sentencia{QString::fromUtf8(caso.consulta)};
        EXPECT_EQ(sentencia.Tabla(), QString::fromUtf8(caso.tabla));
        EXPECT_EQ(sentencia.Alias(), QString::fromUtf8(caso.alias));
        EXPECT_EQ(sentencia.Condicion(), QString::fromUtf8(caso.condicion));
    }
}

TEST(TSentenciaGrupoTest, OneTableWithoutJoinsIsRequired)
{
    // The flag tells whether the query counts as one table. A comma between tables refuses it in
    // the main FROM but not inside a sub-select, while a JOIN refuses it even there; words within
    // quotes do not count.
    const std::pair<const char*, bool> casos[] = {
        {"SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1", true},
        {"SELECT * FROM NM_ZLVNT", true},
        {"SELECT A.* FROM NM_ZLVNT A, BI_EMPLE B WHERE A.COD_EMPL = B.COD_EMPL", false},
        {"SELECT A.* FROM NM_ZLVNT A INNER JOIN BI_EMPLE B ON A.COD_EMPL = B.COD_EMPL WHERE A.COD_EMPR = 1", false},
        {"select a.* from nm_zlvnt a left join bi_emple b on 1 = 1", false},
        {"SELECT * FROM NM_ZLVNT WHERE COD_EMPL IN (SELECT E.COD_EMPL FROM BI_EMPLE E JOIN NM_CONTR C ON 1 = 1)", false},
        {"SELECT * FROM NM_ZLVNT WHERE COD_EMPR = 1 AND COD_EMPL IN (SELECT COD_EMPL FROM BI_EMPLE, NM_CONTR)", true},
        {"SELECT * FROM NM_ZLVNT WHERE NRO_APRO = 'JOIN, FROM'", true},
    };
    for (const auto& [consulta, unica] : casos) {
        SCOPED_TRACE(consulta);
        EXPECT_EQ(TSentenciaGrupo::EsTablaUnica(QString::fromUtf8(consulta)), unica);
        // The two forms must agree: where the question says yes the demand passes silently, and
        // where it says no the demand throws.
        if (unica) {
            EXPECT_NO_THROW(TSentenciaGrupo::ExigirTablaUnica(QString::fromUtf8(consulta)));
            continue;
        }
        try {
            TSentenciaGrupo::ExigirTablaUnica(QString::fromUtf8(consulta));
            ADD_FAILURE() << "not refused";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), QStringLiteral("La consulta principal debe ser de una única tabla."));
        }
    }
}

TEST(TSentenciaGrupoTest, ParameterValuesComeInTheOrderTheyFirstAppear)
{
    Params valores;
    valores.createParam(QStringLiteral("P_A")).setValue(7);
    valores.createParam(QStringLiteral("P_B")).setValue(QStringLiteral("x"));
    // Created but never given a value: it counts as present and yields a null, unlike a name that
    // was never created.
    valores.createParam(QStringLiteral("P_NULO"));
    // Names match without regard to case, so :p_b and :P_B are one parameter, placed where it
    // first stands. :P_C sits in a quoted text and is skipped. The outcome is x, 7, null, although
    // P_A was created first.
    const QString sentencia = QStringLiteral("DELETE NM_ZLVNT WHERE X = :p_b AND Y = ':P_C' AND Z = :P_A OR W = :P_B "
                                             "OR V = :P_NULO");
    const std::vector<Variant> enOrden = TSentenciaGrupo::ValoresEnOrden(sentencia, valores);
    // Fatal on a mismatch, because the lines below index up to 2.
    ASSERT_EQ(enOrden.size(), 3u);
    EXPECT_EQ(enOrden[0], Variant(QStringLiteral("x")));
    EXPECT_EQ(enOrden[1], Variant(7));
    EXPECT_TRUE(enOrden[2].isNull());

    try {
        // P_FALTA has no entry in valores, so the call must throw and name it rather than hand
        // back a shorter list.
        TSentenciaGrupo::ValoresEnOrden(sentencia + QStringLiteral(" AND U = :P_FALTA"), valores);
        ADD_FAILURE() << "a parameter without a value was accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("El parámetro :P_FALTA de la consulta principal no tiene valor; la sentencia no se envía."));
    }
}

} // namespace
