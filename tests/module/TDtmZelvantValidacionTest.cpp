/*
 * Posts edited and inserted designations and compares the one answer that comes back: written,
 * refused with a message, or refused in silence. A table of cases feeds one test, which prepares
 * the database, edits a record, scripts the answers to the duplicate question and turns the
 * outcome into a text. The order of the checks is part of what is tested, as some cases break two
 * rules and expect the message of the earlier one. A second table covers ValidarEstado, which
 * decides the states that may follow and the act group that is open.
 */
#include "platform/core/Exceptions.h"
#include "platform/ui/ScriptedResponder.h"
#include "tests/module/ZelvantFixture.h"

namespace {

using Memo = IFrmZelvant::Memo;

// The script is matched with this text, carriage return included. The refusal for a place whose
// head is already in possession begins with the same words but has no question, so the two must
// not be merged.
const QString Duplicado =
    QStringLiteral("Ya Existe una Designación para la Seccional y Dependencia Seleccionada.\rDesea Continuar?");
// Stands for an EAbort in the results. It has to differ from the empty text, which already means
// that the row was posted.
const QString Silencioso = QStringLiteral("<silencio>");

DateTime fecha(int year, int month, int day)
{
    return DateTime::encodeDate(year, month, day);
}

// One edit of a seed designation and what its post answers.
struct Caso {
    // Becomes the test's name, so it must be unique and hold only ASCII letters, digits and
    // underscores, or GoogleTest refuses it.
    const char* nombre;
    // Used where the seed lacks the conflict. For example, record 2 is given to employee 1002 so
    // that its possession date can fall inside a period that employee already has.
    std::vector<QString> preparacion;   // statements run on the database before the data module reads it
    int registro;
    // Written in this order on top of the stored record; fields not named keep their seed values,
    // so a case lists only what it needs to reach its rule.
    std::vector<std::pair<const char*, Variant>> valores;
    // One answer for each time the question is due. mrNo ends the post silently and mrYes lets it
    // go on to the write.
    std::vector<ModalResult> respuestas;  // answers to the duplicate question
    QString rechazo;                      // Silencioso: refused without a message; empty: posted
    // The text in the refusal memo when the post runs. Blanks alone count as no text: "   " is
    // refused just like an empty memo.
    QString memoRechazo = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const Caso& caso, std::ostream* salida)
{
    *salida << caso.nombre;
}

class ValidacionTest : public ZelvantTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(ValidacionTest, PostAnswersAsTheChainSays)
{
    const Caso& caso = GetParam();
    // The statements must run before the refresh, or the data set would go on editing the rows it
    // had loaded earlier.
    for (const QString& sentencia : caso.preparacion)
        exec(sentencia);
    zelvant().refresh();
    ir(caso.registro);
    zelvant().edit();
    // Set after ir, because reaching a record loads its memos. Record 4 has a stored refusal text,
    // which would otherwise let RechazoSinMemo pass the check it is meant to fail.
    forma.memos[Memo::MmRec_hazo] = caso.memoRechazo.isEmpty() ? QStringList() : QStringList{caso.memoRechazo};
    for (const auto& [nombre, valor] : caso.valores)
        campo(nombre).setValue(valor);
    ScriptedResponder usuario;
    for (ModalResult respuesta : caso.respuestas)
        usuario.expect(Duplicado, respuesta);
    QString obtenido;
    try {
        // The first broken rule ends the chain. Record 5 has an inactive contract and here also a
        // null RMT_NIVE, and it is the contract that answers; the same null on record 1, whose
        // contract passes, gets the message about the location.
        zelvant().post();
    } catch (const EAbort&) {
        // Kept apart from the general handler so that a silent stop is recorded as the marker and
        // not by whatever text the exception carries.
        obtenido = Silencioso;
    } catch (const Exception& e) {
        obtenido = e.message();
    }
    EXPECT_EQ(obtenido, caso.rechazo);
    // A refused post leaves the row in Edit, with the user's values still there to be corrected.
    EXPECT_EQ(zelvant().state(), caso.rechazo.isEmpty() ? DataSetState::Browse : DataSetState::Edit);
    // Looks in the table for the stamp a post leaves: state M, the user and a recent time. One row
    // proves that the edit was written; none proves that a refusal changed nothing.
    const QString sentencia = QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT WHERE RMT_REGI = %1 AND ACT_ESTA = 'M' AND ACT_USUA = 'ADMIN' AND ACT_HORA > '2025-01-01'")
                                  .arg(caso.registro);
    EXPECT_EQ(contar(sentencia), caso.rechazo.isEmpty() ? 1 : 0);
}

// Must stay below Silencioso, which it copies, since globals of a file are built from top to
// bottom. Neighbouring cases mark the edges of a rule: possession on 20 December 2023 overlaps the
// earlier period, while on the 21st it passes that check and is stopped by slot 102 instead. Posts
// 50504 and 50000 skip the slot check, as does slot 0, but CAR_JEFA is converted to a number
// before the slot is looked at, so 'JEFE' fails even with slot 0. Without a change of state
// neither the conversion nor the slot check happens.
const std::vector<Caso> Casos = {
    {"ContratoInactivoAntesQueUbicacion", {}, 5, {{"RMT_NIVE", Variant::null()}}, {},
     QStringLiteral("El Empleaado  Tiene Conrato Inactivo ")},
    {"SinUbicacion", {}, 1, {{"RMT_NIVE", Variant::null()}}, {}, QStringLiteral("Debe Seleccionar La Ubicación del Árbol!!")},
    {"DuplicadoNo", {}, 1, {{"COD_SECC", QStringLiteral("102")}, {"RMT_NIVE", 3}}, {mrNo}, Silencioso},
    {"DuplicadoSi", {}, 1, {{"COD_SECC", QStringLiteral("102")}, {"RMT_NIVE", 3}}, {mrYes}, QString()},
    {"PosesionConJefeEnPosesion", {}, 2,
     {{"COD_SECC", QStringLiteral("102")}, {"RMT_NIVE", 3}, {"EST_DESI", QStringLiteral("P")},
      {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2024, 3, 1)}},
     {}, QStringLiteral("Ya Existe una Designación para la Seccional y Dependencia Seleccionada")},
    {"OtraPosesionDelEmpleado", {QStringLiteral("UPDATE NM_ZLVNT SET COD_EMPL = 1007, NRO_CONT = '1' WHERE RMT_REGI = 3")}, 2,
     {{"EST_DESI", QStringLiteral("P")}, {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2024, 3, 1)}},
     {}, QStringLiteral("Empleado Tiene Actualmente una Designación en Posesión")},
    {"PeriodoSolapado", {QStringLiteral("UPDATE NM_ZLVNT SET COD_EMPL = 1002, NRO_CONT = '1' WHERE RMT_REGI = 2")}, 2,
     {{"EST_DESI", QStringLiteral("P")}, {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2023, 12, 20)}},
     {}, QStringLiteral("Empleado Tiene Actualmente una Designación en ése Mismo Rango de Fechas")},
    {"DiaSiguienteAlPeriodoPasaAlaPlanta", {QStringLiteral("UPDATE NM_ZLVNT SET COD_EMPL = 1002, NRO_CONT = '1' WHERE RMT_REGI = 2")}, 2,
     {{"EST_DESI", QStringLiteral("P")}, {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2023, 12, 21)}},
     {}, QStringLiteral("El ID de Planta [102] No se Encuentra Vacante!!")},
    {"Cargo50504SinPlanta", {QStringLiteral("UPDATE NM_ZLVNT SET CAR_JEFA = '50504' WHERE RMT_REGI = 2")}, 2,
     {{"EST_DESI", QStringLiteral("P")}, {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2030, 3, 1)}}, {}, QString()},
    {"Cargo50000SinPlanta", {QStringLiteral("UPDATE NM_ZLVNT SET CAR_JEFA = '50000' WHERE RMT_REGI = 2")}, 2,
     {{"EST_DESI", QStringLiteral("P")}, {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2030, 3, 1)}}, {}, QString()},
    {"PlantaCeroSinRevision", {QStringLiteral("DELETE FROM NM_JEPLA WHERE RMT_PLAN = 102")}, 2,
     {{"EST_DESI", QStringLiteral("P")}, {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2030, 3, 1)}}, {}, QString()},
    {"PlantaOcupada17",
     {QStringLiteral("UPDATE NM_JEPLA SET RMT_PLAN = 17 WHERE RMT_PLAN = 102"),
      QStringLiteral("UPDATE AC_PLANT SET RMT_PLAN = 17 WHERE RMT_PLAN = 102")},
     2, {{"EST_DESI", QStringLiteral("P")}, {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2030, 3, 1)}}, {},
     QStringLiteral("El ID de Planta [17] No se Encuentra Vacante!!")},
    {"CargoNoNumericoSinPlanta",
     {QStringLiteral("UPDATE NM_ZLVNT SET CAR_JEFA = 'JEFE' WHERE RMT_REGI = 2"), QStringLiteral("DELETE FROM NM_JEPLA WHERE RMT_PLAN = 102")},
     2, {{"EST_DESI", QStringLiteral("P")}, {"NRO_PROC", QStringLiteral("ACT-9")}, {"FEC_PROC", fecha(2030, 3, 1)}}, {},
     QStringLiteral("'JEFE' no es un valor entero válido")},
    {"CargoNoNumericoSinCambioDeEstado", {QStringLiteral("UPDATE NM_ZLVNT SET CAR_JEFA = 'JEFE' WHERE RMT_REGI = 3")}, 3,
     {{"NRO_PROC", QStringLiteral("ACT-003B")}}, {}, QString()},
    {"PosesionSinCambioDeEstadoNoRevisaPlanta", {QStringLiteral("UPDATE AC_PLANT SET COD_EMPL = 1002 WHERE RMT_PLAN = 103")}, 3,
     {{"NRO_PROC", QStringLiteral("ACT-003B")}}, {}, QString()},
    {"RechazoSinMemo", {}, 4, {{"NRO_COMU", QStringLiteral("X")}}, {}, QStringLiteral("Debe Digitar Observaciones de Rechazo!!")},
    {"RechazoConMemo", {}, 4, {{"NRO_COMU", QStringLiteral("X")}}, {}, QString(), QStringLiteral("No cumple")},
    {"RechazoMemoEnBlanco", {}, 4, {{"NRO_COMU", QStringLiteral("X")}}, {}, QStringLiteral("Debe Digitar Observaciones de Rechazo!!"),
     QStringLiteral("   ")},
    {"SolicitudSinFecha", {}, 1, {{"FEC_SOLI", Variant::null()}}, {}, QStringLiteral("Debe Seleccionar Fecha de Solicitud!!")},
    {"AprobadoSinActo", {}, 1, {{"EST_DESI", QStringLiteral("A")}, {"FEC_APRO", fecha(2024, 2, 3)}}, {},
     QStringLiteral("Debe Seleccionar Número y Fecha del Acto Administrativo para la Aprobación!!")},
    {"ComunicadoSinPosesion", {}, 1,
     {{"EST_DESI", QStringLiteral("C")}, {"NRO_APRO", QStringLiteral("R-1")}, {"FEC_APRO", fecha(2024, 2, 3)},
      {"NRO_COMU", QStringLiteral("C-1")}, {"FEC_TERM", fecha(2024, 6, 1)}},
     {}, QStringLiteral("Debe Seleccionar Número y Fecha del Acto de Posesión!!")},
    {"RevocadoNoPideComunicado", {}, 3, {{"EST_DESI", QStringLiteral("V")}, {"NRO_REVO", QStringLiteral("REV-1")}}, {},
     QStringLiteral("Debe Seleccionar Número y Fecha del Acto Administrativo para la Revocatoria!!")},
    {"ComunicadoNoPideRevocatoria", {}, 3, {{"EST_DESI", QStringLiteral("C")}, {"NRO_COMU", QStringLiteral("COM-1")}}, {},
     QStringLiteral("Debe Seleccionar Número y Fecha del Oficio de Comunicado!!")},
};

// Names each test after its case, so a failure or a filter shows the rule and not an index.
INSTANTIATE_TEST_SUITE_P(Cadena, ValidacionTest, ::testing::ValuesIn(Casos),
                         [](const auto& info) { return std::string(info.param.nombre); });

class InsercionTest : public ZelvantTest {};

// An inserted row has no state before it, so entering "P" by an insert checks the slot, whatever
// state the last edited row had.
TEST_F(InsercionTest, RowInsertedInPossessionChecksTheStaffPlanSlot)
{
    // Editing record 3 makes the module remember "P" as the previous state, and cancel does not
    // clear it. If the insert were compared with it, going to "P" would look like no change and
    // the slot check would be skipped.
    ir(3);
    zelvant().edit();
    zelvant().cancel();
    EXPECT_EQ(dtm().EstadoAnterior(), u"P");
    zelvant().append();
    // Everything the earlier checks ask for is filled in, so the post gets as far as the slot.
    // Level 5 of this location belongs to slot 102, the number in the message.
    const std::pair<const char*, Variant> valores[] = {
        {"COD_EMPL", 1007.0}, {"COD_SECC", QStringLiteral("101")}, {"COD_JEDE", 2}, {"COD_ARBO", 1},
        {"IDE_ARBO", QStringLiteral("BI")}, {"RMT_NIVE", 5}, {"FEC_SOLI", fecha(2024, 5, 2)},
        {"NRO_APRO", QStringLiteral("R-1")}, {"FEC_APRO", fecha(2024, 5, 3)}, {"NRO_PROC", QStringLiteral("P-1")},
        {"FEC_PROC", fecha(2030, 5, 4)}, {"EST_DESI", QStringLiteral("P")}};
    for (const auto& [nombre, valor] : valores)
        campo(nombre).setValue(valor);
    EXPECT_EQ(errorDe([&] { zelvant().post(); }), u"El ID de Planta [102] No se Encuentra Vacante!!");
    // The refused row stays open as an insert and the table keeps its six seeded rows.
    EXPECT_EQ(zelvant().state(), DataSetState::Insert);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NM_ZLVNT")), 6);
}

// The selectable states and the open act group for every state letter.
struct Estado {
    QString letra;
    bool insertando;
    // The letters the user may choose next, in the order S, R, A, P, V, C; empty when none may
    // follow, as after C.
    QString seleccionables;
    int grupo;  // -1: none
};

void PrintTo(const Estado& estado, std::ostream* salida)
{
    *salida << estado.letra.toStdString();
}

class EstadoTest : public ZelvantTest, public ::testing::WithParamInterface<Estado> {};

TEST_P(EstadoTest, ValidarEstadoOpensOneGroupAndTheStatesThatMayFollow)
{
    const Estado& estado = GetParam();
    ir(1);
    // The move to record 1 comes first so that the cases which are not inserting have a current
    // row in browse. The state of that row does not matter, since the letter is passed in.
    if (estado.insertando)
        zelvant().append();
    // The append has already opened the request group, so for the inserted "P" the call must close
    // that one as well as open group 3.
    dtm().ValidarEstado(estado.letra);
    EXPECT_EQ(forma.EstadosHabilitados(), estado.seleccionables);
    // Goes through all six groups, not only the expected one, to catch a group left open. For the
    // unknown letter X the index is -1, which matches none, so all must be closed.
    for (int grupo = 0; grupo < 6; ++grupo) {
        const auto& actual = forma.grupos[IFrmZelvant::GrupoActo(grupo)];
        EXPECT_EQ(actual.habilitado, grupo == estado.grupo) << grupo;
        EXPECT_EQ(actual.color, grupo == estado.grupo ? clWindow : clBtnFace) << grupo;
    }
}

// "P" is listed twice because an insert may still go to A, while an existing row may not. The
// cases get index names, as the letter alone would give two tests the same name.
INSTANTIATE_TEST_SUITE_P(Estados, EstadoTest,
                         ::testing::Values(Estado{QStringLiteral("S"), false, QStringLiteral("SRAPVC"), 0},
                                           Estado{QStringLiteral("R"), false, QStringLiteral("SRAPVC"), 1},
                                           Estado{QStringLiteral("A"), false, QStringLiteral("SRAPVC"), 2},
                                           Estado{QStringLiteral("P"), false, QStringLiteral("VC"), 3},
                                           Estado{QStringLiteral("P"), true, QStringLiteral("AVC"), 3},
                                           Estado{QStringLiteral("V"), false, QStringLiteral("C"), 4},
                                           Estado{QStringLiteral("C"), false, QString(), 5},
                                           Estado{QStringLiteral("X"), false, QStringLiteral("SRAPVC"), -1}));

} // namespace
