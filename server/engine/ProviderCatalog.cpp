/*
 * Builds the fixed list of named providers at its first use and answers lookups from an
 * upper-cased index over it. The index holds pointers into the list, and neither changes once
 * built, so a provider that find returns stays valid until the program ends and is not the
 * caller's to delete. Entries with a default statement also name the table their changes go to;
 * the scratch entries leave both empty and depend on the client's own statement.
 */
#include "server/engine/ProviderCatalog.h"

#include <QHash>

namespace {

// The empty table is what makes acceptsAnyStatement() true, so giving such an entry a table would
// change how it is treated, not just describe it.
Provider scratch(const char* name)
{
    return {QLatin1String(name), QString(), QString()};
}

Provider reading(const char* name, const char* table, const char* statement)
{
    return {QLatin1String(name), QLatin1String(table), QLatin1String(statement)};
}

std::vector<Provider> buildProviders()
{
    // Where a statement joins tables, the second argument names the one that takes the changes:
    // GN_ANIVE for DtsPGnNivel, not the joined GN_NIVEL. WHERE 1 = 0 gives DtsPGnNotas its columns
    // with no rows, while DtsPExiste still gets one row with EXISTE = 0, because an aggregate
    // without GROUP BY returns a row even over nothing.
    return {
        scratch("DtsPTemporal"),
        scratch("DtsPTemp"),
        // The export query is the main dataset's statement with another column list.
        scratch("DtsPExpExcel"),
        reading("DtsGnEmpre", "GN_EMPRE", "SELECT * FROM GN_EMPRE WHERE COD_EMPR = :PSM_COD_EMPR"),
        reading("DtsPGnUempr", "GN_EMPRE", "SELECT * FROM GN_EMPRE ORDER BY COD_EMPR"),
        reading("DtsPZelvant", "NM_ZLVNT", "SELECT * FROM NM_ZLVNT"),
        reading("DtsPBiCargo", "BI_CARGO",
                "SELECT COD_EMPR, COD_CARG, NOM_CARG FROM BI_CARGO WHERE COD_EMPR = :CODEMPR AND COD_CARG = :CODCARG"),
        reading("DtsPBiCargoRol", "BI_CARGO",
                "SELECT COD_EMPR, COD_CARG, NOM_CARG, SUE_BASI, NUM_CARG, NUM_OCUP, ESC_CARG, IND_ACTI, ACT_ESTA, "
                "ACT_HORA, ACT_USUA FROM BI_CARGO WHERE COD_EMPR = :P_COD_EMPR AND COD_CARG = :P_COD_CARG"),
        reading("DtsPAcNivel", "AC_NIVEL",
                "SELECT COD_EMPR, COD_NIVE, NOM_NIVE FROM AC_NIVEL WHERE COD_EMPR = :CODEMPR AND COD_NIVE = :CODNIVE"),
        reading("DtsPBiEmple", "BI_EMPLE",
                "SELECT COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, COD_INTE, PAI_RESI, DTO_RESI, MPI_RESI FROM BI_EMPLE "
                "WHERE COD_EMPR = :CODEMPR AND COD_EMPL = :CODEMPL"),
        reading("DtsPNmJedes", "NM_JEDES",
                "SELECT COD_EMPR, TIP_JEDE, COD_JEDE, NOM_JEDE FROM NM_JEDES WHERE COD_EMPR = :CODEMPR "
                "AND TIP_JEDE = 'D' AND COD_JEDE = :CODJEDE"),
        reading("DtsPGnInfsc", "GN_INFSC",
                "SELECT COD_EMPR, COD_SECC, NOM_SECC FROM GN_INFSC WHERE COD_EMPR = :CODEMPR AND COD_SECC = :CODSECC"),
        reading("DtsPNmPddje", "NM_PDDJE", "SELECT * FROM NM_PDDJE WHERE COD_EMPR = :CODEMPR"),
        reading("DtsPGnArchi", "GN_ARCHI",
                "select * from GN_ARCHI where COD_EMPR = :cod_empr and COD_EMPL = :cod_empl and RMT_REGI = :rmt_regi "
                "and COD_PROG = :cod_prog"),
        // Every node of the tree with the name of its level; a node whose level has no name still shows.
        reading("DtsPGnNivel", "GN_ANIVE",
                "SELECT B.RMT_ANIV, B.RMT_ANTE, B.COD_EMPR, B.COD_ARBO, B.IDE_ARBO, B.NUM_NIVE, B.COD_NIVE, A.NOM_NIVE, "
                "B.IDE_NIVE, B.ACT_USUA, B.ACT_HORA, B.ACT_ESTA FROM GN_ANIVE B LEFT JOIN GN_NIVEL A "
                "ON A.COD_EMPR = B.COD_EMPR AND A.COD_ARBO = B.COD_ARBO AND A.IDE_ARBO = B.IDE_ARBO "
                "AND A.NUM_NIVE = B.NUM_NIVE AND A.COD_NIVE = B.COD_NIVE AND A.IDE_NIVE = B.IDE_NIVE "
                "WHERE B.COD_EMPR = :P_COD_EMPR AND B.COD_ARBO = :P_COD_ARBO AND B.IDE_ARBO = :P_IDE_ARBO "
                "ORDER BY B.NUM_NIVE, B.RMT_ANIV"),
        reading("DtsPNmVarig", "NM_VARIG",
                "SELECT VAL_VARI FROM NM_VARIG WHERE COD_EMPR = :P_COD_EMPR AND COD_VARI = :P_COD_VARI"),
        reading("DtsPGnNotas", "GN_NOTAS", "SELECT * FROM GN_NOTAS WHERE 1 = 0"),
        reading("DtsPExiste", "GN_NOTAS", "SELECT COUNT(FOR_NOTA) AS EXISTE FROM GN_NOTAS WHERE 1 = 0"),
        reading("DtsPGnUsuar", "GN_USUAR", "select cod_usua,nom_usua from gn_usuar"),
        reading("DtsPGnConot", "GN_CONOT",
                " SELECT  * FROM GN_CONOT  WHERE  FOR_NOTA  = :FOR_NOTA  AND      RMT_NOTA = :RMT_NOTA "),
        reading("DtsPGnNfile", "GN_NFILE", "SELECT * FROM GN_NFILE WHERE FOR_NOTA = :FOR_NOTA AND RMT_NOTA = :RMT_NOTA"),
    };
}

} // namespace

const std::vector<Provider>& ProviderCatalog::providers()
{
    static const std::vector<Provider> providers = buildProviders();
    return providers;
}

const Provider* ProviderCatalog::find(const QString& name)
{
    // Calling providers() here builds the list before the index, whatever is asked for first.
    // Names must differ by more than case: insert replaces an equal key, so the later of two such
    // entries would hide the earlier.
    static const QHash<QString, const Provider*> byName = [] {
        QHash<QString, const Provider*> index;
        for (const Provider& provider : providers())
            index.insert(provider.name.toUpper(), &provider);
        return index;
    }();
    return byName.value(name.toUpper(), nullptr);
}
