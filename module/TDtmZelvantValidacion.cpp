/*
 * Fills a new designation row, sets which act groups and state items the form offers, and refuses
 * a post whose state lacks its documents or collides with other rows. ValidarDesignacion is the
 * main path: contract, tree position, possessions held by other rows, then the documents of the
 * state, handed letter by letter to ValidarDocumentosEstado. A refusal is an exception that leaves
 * the remaining checks unrun. The checks share QryTemporal as scratch space, so a result has to be
 * read before the next Consultar on it.
 */
#include "module/TDtmZelvant.h"

#include "framework/data/SClientDataSet.h"
#include "module/IFrmZelvant.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SqlLiteral.h"
#include "platform/ui/Dialogs.h"

namespace {

// A letter's position here is both its index in the grupos array of ValidarEstado and the item
// number given to HabilitarItemEstado. Changing the order or the length means changing that array
// and both loops with it.
const QString Estados = QStringLiteral("SRAPVC");

Field& campo(const DataSet& dataSet, const char* nombre)
{
    return dataSet.fieldByName(QString::fromLatin1(nombre));
}

// A date counts as present only when its numeric value is above zero, so a zero date is treated as
// not filled in.
bool conFecha(const Field& field)
{
    return field.asDateTime().toDouble() > 0;
}

// The states whose documents a post in the given state needs, in the order they are checked.
QString documentosDe(const QString& estado)
{
    // Example: "V" gives "SAPV", so a revocation is also checked for its request, approval and
    // possession, while "R" skips the approval. A state outside the table gives an empty text, and
    // then no document is checked.
    static const QHash<QString, QString> documentos = {
        {QStringLiteral("S"), QStringLiteral("S")},   {QStringLiteral("R"), QStringLiteral("SR")},
        {QStringLiteral("A"), QStringLiteral("SA")},  {QStringLiteral("P"), QStringLiteral("SAP")},
        {QStringLiteral("V"), QStringLiteral("SAPV")}, {QStringLiteral("C"), QStringLiteral("SAPC")}};
    return documentos.value(estado);
}

int conteo(const DataSet& consulta)
{
    const Field& valor = campo(consulta, "CONTEO");
    return valor.isNull() ? 0 : valor.asInteger();
}

} // namespace

void TDtmZelvant::Numerar()
{
    Consultar(*QryTemporal, QStringLiteral("SELECT MAX(RMT_REGI) AS MAXIMO FROM NM_ZLVNT WHERE COD_EMPR = ")
                                + QString::number(Empresa()));
    const Field& maximo = campo(*QryTemporal, "MAXIMO");
    // MAX over no rows still returns one row, holding null, so a company's first designation gets
    // 1; with 41 as the highest number the next is 42.
    const int numero = maximo.isNull() ? 1 : maximo.asInteger() + 1;
    campo(*QryZelvant, "RMT_REGI").setAsInteger(numero);
}

void TDtmZelvant::QryZelvantNewRecord()
{
    const DataSet& z = *QryZelvant;
    campo(z, "ACT_USUA").setAsString(CodUsuario());
    campo(z, "ACT_HORA").setAsDateTime(BuscarFechaServidor());
    campo(z, "ACT_ESTA").setAsString(QStringLiteral("A"));
    campo(z, "COD_EMPR").setAsInteger(Empresa());
    campo(z, "EST_DESI").setAsString(QStringLiteral("S"));
    campo(z, "TIP_JEDE").setAsString(QStringLiteral("D"));
    // Comes last because it reads EST_DESI back from the row. With "S" only the Solicitud group is
    // enabled, and all six state items stay selectable.
    ValidarEstado(campo(z, "EST_DESI").asString());
}

void TDtmZelvant::ValidarEstado(const QString& PEstado)
{
    if (!FForma)
        return;
    using Grupo = IFrmZelvant::GrupoActo;
    // Same order as the letters of Estados: actual indexes both.
    const Grupo grupos[] = {Grupo::Solicitud, Grupo::Rechazo, Grupo::Aprobacion,
                            Grupo::Posesion, Grupo::Revocacion, Grupo::Comunicacion};
    // The length test matters: indexOf finds an empty text at 0 and "SR" at 0 too, which would
    // enable Solicitud. With -1 no group matches and all six are disabled; "A" gives 2,
    // Aprobacion.
    const qsizetype actual = PEstado.size() == 1 ? Estados.indexOf(PEstado) : -1;
    for (int i = 0; i < 6; ++i)
        FForma->HabilitarGrupoActo(grupos[i], i == actual, i == actual ? clWindow : clBtnFace);
    const bool insertando = QryZelvant->state() == DataSetState::Insert;
    for (int item = 0; item < 6; ++item) {
        const QChar letra = Estados.at(item);
        bool habilitado = true;
        // From possession the user may move on to "V" or "C", and to "A" only while the row is
        // being inserted; from "V" only "C" remains, and "C" is final. Other states leave every
        // item enabled.
        if (PEstado == u"P")
            habilitado = letra == u'V' || letra == u'C' || (letra == u'A' && insertando);
        else if (PEstado == u"V")
            habilitado = letra == u'C';
        else if (PEstado == u"C")
            habilitado = false;
        FForma->HabilitarItemEstado(item, habilitado);
    }
}

// Checks the current row of QryZelvant before it is stored. The order counts: the tree position is
// confirmed before its values are spliced into SQL, and the question to the user comes ahead of
// the possession checks.
void TDtmZelvant::ValidarDesignacion()
{
    const DataSet& z = *QryZelvant;
    const StringList contrato(QStringList{QStringLiteral(" SELECT IND_ACTI "), QStringLiteral(" FROM NM_CONTR "),
                                          QStringLiteral(" WHERE COD_EMPR =:PCODEMPR "),
                                          QStringLiteral("   AND COD_EMPL =:PCODEMPL "),
                                          QStringLiteral("   AND NRO_CONT =:PNROCONT ")});
    Consultar(*QryTemporal2, contrato,
              {{QStringLiteral("PCODEMPR"), campo(z, "COD_EMPR").asInteger()},
               {QStringLiteral("PCODEMPL"), campo(z, "COD_EMPL").asFloat()},
               {QStringLiteral("PNROCONT"), campo(z, "NRO_CONT").asString()}});
    // Only a contract found with "I" refuses the post; when the query returns no row the check
    // passes.
    if (!QryTemporal2->isEmpty() && campo(*QryTemporal2, "IND_ACTI").asString() == u"I")
        throw Exception(QStringLiteral("El Empleaado  Tiene Conrato Inactivo "));

    // All three parts are needed, because jefeEnPosesion compares each of them, and COD_ARBO and
    // RMT_NIVE enter its SQL unquoted.
    if (campo(z, "COD_ARBO").isNull() || campo(z, "IDE_ARBO").isNull() || campo(z, "RMT_NIVE").isNull())
        throw Exception(QStringLiteral("Debe Seleccionar La Ubicación del Árbol!!"));

    const QString estado = campo(z, "EST_DESI").asString();
    const QString empresa = campo(z, "COD_EMPR").asString();
    // Used in the queries below to leave the row itself out of the search, so RMT_REGI must
    // already hold a number.
    const QString registro = campo(z, "RMT_REGI").asString();
    const bool conSeccional = !campo(z, "COD_SECC").isNull();
    // True when another row of the same company, section, tree position and level is in state "P".
    // It queries on each call and overwrites QryTemporal; callers test conSeccional first, since
    // COD_SECC is part of the match.
    const auto jefeEnPosesion = [&] {
        Consultar(*QryTemporal, QStringLiteral("SELECT COUNT(*) AS CONTEO FROM NM_ZLVNT WHERE COD_EMPR = ") + empresa
                                    + QStringLiteral("  AND RMT_REGI <> ") + registro
                                    + QStringLiteral("  AND COD_SECC = ") + SqlLiteral::text(campo(z, "COD_SECC").asString())
                                    + QStringLiteral("  AND COD_ARBO = ") + campo(z, "COD_ARBO").asString()
                                    + QStringLiteral("  AND IDE_ARBO = ") + SqlLiteral::text(campo(z, "IDE_ARBO").asString())
                                    + QStringLiteral("  AND RMT_NIVE = ") + campo(z, "RMT_NIVE").asString()
                                    + QStringLiteral("  AND EST_DESI = ") + SqlLiteral::text(QStringLiteral("P")));
        return conteo(*QryTemporal) != 0;
    };

    // For "S" and "A" an occupied position is only a question, and any answer but Yes aborts; for
    // "P" the same finding is a refusal further down. The order of the conditions spares the query
    // when the state or the section rules it out.
    if ((estado == u"S" || estado == u"A") && conSeccional && jefeEnPosesion()) {
        if (Dialogs::messageDlg(QStringLiteral("Ya Existe una Designación para la Seccional y Dependencia "
                                               "Seleccionada.\rDesea Continuar?"),
                                mtConfirmation, MsgDlgButtons(mbYes | mbNo))
            != mrYes)
            abortSilently();
    }

    if (estado == u"P") {
        // The join counts pairs of designation and contract, so the number can exceed the
        // designations; only zero or not matters. A possession of an employee without an active
        // contract does not block.
        Consultar(*QryTemporal,
                  QStringLiteral("SELECT COUNT(NM_ZLVNT.COD_EMPL) AS CONTEO FROM NM_ZLVNT, NM_CONTR  WHERE "
                                 "NM_ZLVNT.COD_EMPR = NM_CONTR.COD_EMPR    AND NM_ZLVNT.COD_EMPL = NM_CONTR.COD_EMPL    "
                                 "AND NM_ZLVNT.COD_EMPR = ")
                      + empresa + QStringLiteral("   AND NM_ZLVNT.RMT_REGI <> ") + registro
                      + QStringLiteral("   AND NM_ZLVNT.COD_EMPL = ") + campo(z, "COD_EMPL").asString()
                      + QStringLiteral("   AND NM_ZLVNT.EST_DESI = ") + SqlLiteral::text(QStringLiteral("P"))
                      + QStringLiteral("   AND NM_CONTR.IND_ACTI = ") + SqlLiteral::text(QStringLiteral("A")));
        if (conteo(*QryTemporal) != 0)
            throw Exception(QStringLiteral("Empleado Tiene Actualmente una Designación en Posesión"));

        // The same date is bound twice to test that it lies in another row's closed range: a row
        // from day 10 to day 20 blocks a possession on day 10, 15 or 20, but not on day 21. Rows
        // missing either date are left out, and the state is not looked at.
        const Variant posesion = campo(z, "FEC_PROC").asDateTime();
        Consultar(*QryTemporal,
                  QStringLiteral("SELECT COUNT(*) AS CONTEO FROM NM_ZLVNT WHERE COD_EMPR = ") + empresa
                      + QStringLiteral("  AND RMT_REGI <> ") + registro + QStringLiteral("  AND COD_EMPL = ")
                      + campo(z, "COD_EMPL").asString()
                      + QStringLiteral("  AND ((FEC_PROC IS NOT NULL) AND (FEC_TERM IS NOT NULL)) ")
                      + QStringLiteral("  AND FEC_PROC <= :FECPROC1 AND FEC_TERM >= :FECPROC2"),
                  {{QStringLiteral("FECPROC1"), posesion}, {QStringLiteral("FECPROC2"), posesion}});
        if (conteo(*QryTemporal) != 0)
            throw Exception(QStringLiteral("Empleado Tiene Actualmente una Designación en ése Mismo Rango de Fechas"));

        if (conSeccional && jefeEnPosesion())
            throw Exception(QStringLiteral("Ya Existe una Designación para la Seccional y Dependencia Seleccionada"));

        // The staffing slot is examined only when the row enters "P"; saving a row whose previous
        // state was already "P" skips it.
        if (EstadoPrevio() != estado) {
            // The position is read as a number before the slot is looked at, so a code that is no
            // number refuses the possession whatever the slot.
            const int cargo = strToInt(campo(z, "CAR_JEFA").asString());
            const Field& planta = campo(z, "DtfRmtPlan");
            // Codes up to 50000 and the code 50504 skip the slot query, as does a null, zero or
            // negative slot; 50505 with slot 12 is checked.
            if (cargo > 50000 && cargo != 50504 && !planta.isNull() && planta.asInteger() > 0) {
                const QString slot = planta.asString();
                Consultar(*QryTemporal, QStringLiteral("SELECT COD_EMPL FROM AC_PLANT WHERE COD_EMPR = ") + empresa
                                            + QStringLiteral("  AND RMT_PLAN = ") + slot);
                // A slot counts as vacant when it has no row, or when its employee is null or 0.
                if (!QryTemporal->isEmpty() && !campo(*QryTemporal, "COD_EMPL").isNull()
                    && campo(*QryTemporal, "COD_EMPL").value().toInt() != 0)
                    throw Exception(QStringLiteral("El ID de Planta [") + slot + QStringLiteral("] No se Encuentra Vacante!!"));
            }
        }
    }

    // The first missing document throws, so the user hears of one at a time: for "P" the request,
    // then the approval, then the possession.
    for (const QChar letra : documentosDe(estado))
        ValidarDocumentosEstado(QString(letra));
}

void TDtmZelvant::ValidarDocumentosEstado(const QString& Estado)
{
    const DataSet& z = *QryZelvant;
    // An act is complete when its number is not null and its date is above zero.
    const auto acto = [&z](const char* numero, const char* fecha) {
        return !campo(z, numero).isNull() && conFecha(campo(z, fecha));
    };
    if (Estado == u"S" && !conFecha(campo(z, "FEC_SOLI")))
        throw Exception(QStringLiteral("Debe Seleccionar Fecha de Solicitud!!"));
    // The rejection text is taken from the form's memo, not from the row, so without a form a
    // rejection is always refused; blanks alone do not count as text.
    if (Estado == u"R" && (!FForma || FForma->TextoMemo(IFrmZelvant::Memo::MmRec_hazo).trimmed().isEmpty()))
        throw Exception(QStringLiteral("Debe Digitar Observaciones de Rechazo!!"));
    if (Estado == u"A" && !acto("NRO_APRO", "FEC_APRO"))
        throw Exception(QStringLiteral("Debe Seleccionar Número y Fecha del Acto Administrativo para la Aprobación!!"));
    if (Estado == u"P" && !acto("NRO_PROC", "FEC_PROC"))
        throw Exception(QStringLiteral("Debe Seleccionar Número y Fecha del Acto de Posesión!!"));
    if (Estado == u"V" && !acto("NRO_REVO", "FEC_REVO"))
        throw Exception(QStringLiteral("Debe Seleccionar Número y Fecha del Acto Administrativo para la Revocatoria!!"));
    // The communication is dated by FEC_TERM, the same field that closes the range in the overlap
    // query of ValidarDesignacion.
    if (Estado == u"C" && !acto("NRO_COMU", "FEC_TERM"))
        throw Exception(QStringLiteral("Debe Seleccionar Número y Fecha del Oficio de Comunicado!!"));
}
