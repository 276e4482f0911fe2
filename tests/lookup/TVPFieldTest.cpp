/*
 * Checks how a TVPField button validates the dataset field it serves. Conectar_Eventos examines
 * the button's parameters and hooks the field's validation; from then on, writing to the field
 * looks the value up with the button's query, and either fills LookUpValue or shows a prompt and
 * refuses the value. Expected prompts are queued in responder before the step that raises them.
 * The tests also cover the field's former handlers, the numbering of buttons through the field's
 * tag, and the limit on their number.
 */
#include "lookup/TVPField.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "tests/lookup/LookupFixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

using TVPFieldTest = LookupTest;

// The prefix shared by the parameter messages; its leading blank is part of the text compared.
const QString Componente = QStringLiteral(" Error en parametrización de componente [VPFEmpleado]");

// True when the field took the value; the validation's refusal is silent.
bool escribir(Field& campo, const Variant& valor)
{
    // Only EAbort counts as a refusal. Any other exception passes through and fails the test.
    try {
        campo.setValue(valor);
        return true;
    } catch (const EAbort&) {
        return false;
    }
}

TEST_P(TVPFieldTest, ParametersAreCheckedInTheirOrderAndABrokenButtonIsNotConnected)
{
    // Where a case has two faults, the message tells which check comes first; the cases follow
    // that order.
    const struct {
        const char* caso;
        std::function<void(TVPField&)> romper;
        QString mensaje;
    } casos[] = {
        {"no database name, no dataset",
         [](TVPField& b) {
             // A name made of blanks counts as no name.
             b.setDataBaseName(QStringLiteral("  "));
             b.setDataSet(nullptr);
         },
         QStringLiteral(" Error pendiente definir nombre de base de datos en [VPFEmpleado]")},
        {"no dataset, counts differ",
         [](TVPField& b) {
             b.setDataSet(nullptr);
             b.Destino().add(QStringLiteral("SUE_BASI"));
         },
         QStringLiteral(" Error pendiente definir query destino en [VPFEmpleado]")},
        {"counts differ, no variables",
         [](TVPField& b) { b.Variables().clear(); },
         Componente + QStringLiteral(" número de campos en variables y destino deben ser iguales ")},
        {"no variables nor destinations",
         [](TVPField& b) {
             // Emptying both lists makes their counts equal, 0 and 0, so the comparison of counts
             // passes and the check for undefined fields speaks.
             b.Variables().clear();
             b.Destino().clear();
         },
         Componente + QStringLiteral(" campos en variables y destino no definidos ")},
        {"a destination missing, an alias with a dot",
         [](TVPField& b) {
             // The blanks around the name are trimmed in the message, which shows [NRO_CONTR].
             b.Destino().set(1, QStringLiteral(" NRO_CONTR "));
             b.setAliasField(QStringLiteral("E.X"));
         },
         Componente + QStringLiteral(" \r el campo [NRO_CONTR] no fue encontrado en query [QryZelvant]")},
        {"an alias with a dot", [](TVPField& b) { b.setAliasField(QStringLiteral(" E.X ")); },
         Componente + QStringLiteral(" \r caracter [.] no valido en propiedad [AliasName] ")},
    };
    for (const auto& c : casos) {
        // The button is destroyed at the end of each round, so the next case starts with a single
        // button again.
        std::unique_ptr<TVPField> boton(botonEmpleados());
        c.romper(*boton);
        // Comparing with the earlier count proves that exactly one prompt appeared: the
        // examination stops at the first fault.
        const qsizetype antes = responder.prompts().size();
        responder.expect(c.mensaje, mrOk);
        boton->Conectar_Eventos();
        EXPECT_FALSE(campo("COD_EMPL").onValidate()) << c.caso;
        EXPECT_EQ(responder.prompts().size(), antes + 1) << c.caso;
        EXPECT_EQ(responder.lastPrompt().icon, DialogIcon::error) << c.caso;
    }
}

TEST_P(TVPFieldTest, AButtonThatDoesNotValidateIsNeverExamined)
{
    TVPField* boton = botonEmpleados();
    boton->setValidate(false);
    // A missing dataset would raise a prompt if the button were examined. With validation off
    // there is none, and the field's tag stays at 0, the mark of an unconnected field.
    boton->setDataSet(nullptr);
    boton->Conectar_Eventos();
    EXPECT_TRUE(responder.prompts().isEmpty());
    EXPECT_EQ(campo("COD_EMPL").tag(), 0);
}

TEST_P(TVPFieldTest, EachButtonValidatesAgainstItsOwnQuery)
{
    TVPField* empleados = botonEmpleados();
    TVPField* seccionales = botonSeccionales();
    // Connecting one button also connects the other one: COD_SECC receives its tag although
    // seccionales is never asked to connect. The tags 1 and 2 follow the order of creation.
    empleados->Conectar_Eventos();
    EXPECT_EQ(campo("COD_EMPL").tag(), 1);
    EXPECT_EQ(campo("COD_SECC").tag(), 2);

    EXPECT_TRUE(escribir(campo("COD_EMPL"), 1005.0));
    EXPECT_EQ(empleados->LookUpValue(), QStringLiteral("Sofía"));
    EXPECT_TRUE(escribir(campo("COD_SECC"), QStringLiteral("102")));
    EXPECT_EQ(seccionales->LookUpValue(), QStringLiteral("Seccional Medellín"));
    // The lookup of the second button leaves the result of the first untouched.
    EXPECT_EQ(empleados->LookUpValue(), QStringLiteral("Sofía"));

    responder.expect(QStringLiteral(" Valor para campo [Seccional] no valido "), mrOk);
    EXPECT_FALSE(escribir(campo("COD_SECC"), QStringLiteral("201"))) << "201 is a seccional of company 2";
    EXPECT_TRUE(campo("COD_SECC").isNull());
    responder.expect(QStringLiteral(" Valor para campo [Código Empleado] no valido "), mrOk);
    EXPECT_FALSE(escribir(campo("COD_EMPL"), 1008.0)) << "1008 has no active contract";
    EXPECT_TRUE(campo("COD_EMPL").isNull());
    EXPECT_EQ(empleados->SQL().text(), Empleados + QStringLiteral("\r\n")) << "the button's query never grows";
}

TEST_P(TVPFieldTest, ATypedValueTravelsAsAParameterNeverInsideTheQuery)
{
    // The doubled quote is SQL for a single one, so the stored code is O'NEIL. Looking it up would
    // break a statement that had the value pasted into it.
    servidor->exec(QStringLiteral("INSERT INTO GN_INFSC (COD_EMPR, COD_SECC, NOM_SECC) VALUES (1, 'O''NEIL', 'Seccional O''Neil')"));
    TVPField* seccionales = botonSeccionales();
    seccionales->Conectar_Eventos();
    EXPECT_TRUE(escribir(campo("COD_SECC"), QStringLiteral("O'NEIL")));
    EXPECT_EQ(seccionales->LookUpValue(), QStringLiteral("Seccional O'Neil"));
    // Pasted between quotes, either text would make the condition true for other rows. As a
    // parameter it is just a code that no seccional has, and it is refused.
    for (const char* ataque : {"X' OR '1'='1", "X' OR COD_SECC <> 'X"}) {
        responder.expect(QStringLiteral(" Valor para campo [Seccional] no valido "), mrOk);
        EXPECT_FALSE(escribir(campo("COD_SECC"), QString::fromLatin1(ataque))) << ataque;
    }
}

TEST_P(TVPFieldTest, AnInvalidValueEmptiesTheFieldOrKeepsTheFormerOne)
{
    for (const bool abortar : {false, true}) {
        // The flag gives the two buttons different names, VPF0 and VPF1.
        TVPField* boton = botonEmpleados(QStringLiteral("VPF%1").arg(abortar));
        boton->setAbortOnError(abortar);
        boton->Conectar_Eventos();
        ASSERT_TRUE(escribir(campo("COD_EMPL"), 1001.0));
        responder.answer(mrOk);
        EXPECT_FALSE(escribir(campo("COD_EMPL"), 4242.0));
        // After 1001 is accepted and 4242 refused, the field is null by default; with AbortOnError
        // it still holds 1001.
        EXPECT_EQ(campo("COD_EMPL").value(), abortar ? Variant(1001.0) : Variant::null()) << abortar;
        // The button must release the field before the next round connects another one to it.
        delete boton;
    }
}

TEST_P(TVPFieldTest, TheFormerHandlersRunAfterTheValidationInTheirOrder)
{
    QStringList llamadas;
    // Both handlers are set before the connection, since Conectar_Eventos takes over the ones it
    // finds and calls them after its own validation.
    campo("COD_EMPL").setOnValidate([&](Field& f) { llamadas << QStringLiteral("validate ") + f.asString(); });
    campo("COD_EMPL").setOnChange([&](Field& f) { llamadas << QStringLiteral("change ") + f.asString(); });
    TVPField* boton = botonEmpleados();
    int consultas = 0;
    // AssignSQL runs once for each lookup, so its counter tells whether a value was looked up at
    // all.
    boton->setAssignSQL([&](QObject* sender) {
        EXPECT_EQ(sender, boton);
        ++consultas;
    });
    boton->Conectar_Eventos();
    boton->Conectar_Eventos();
    EXPECT_TRUE(escribir(campo("COD_EMPL"), 1002.0));
    EXPECT_EQ(consultas, 1);
    EXPECT_EQ(llamadas, QStringList({"validate 1002", "change 1002"})) << "a second connection chains nothing twice";
    campo("COD_EMPL").clear();
    EXPECT_EQ(consultas, 1) << "an empty value is not looked up";
    EXPECT_EQ(boton->LookUpValue(), QString());

    boton->setLookUpField(QStringLiteral("NOM_EMPLEADO"));
    responder.expect(QStringLiteral(" Error de parametrización de componente [VPFEmpleado] campo LookUpField "
                                    "[NOM_EMPLEADO] no encontrado en query de consulta "),
                     mrOk);
    // A wrong LookUpField is reported but does not refuse the value: 1002 exists, and the write
    // succeeds.
    EXPECT_TRUE(escribir(campo("COD_EMPL"), 1002.0));
    delete boton;
    llamadas.clear();
    // 4242 would be refused by the button. With the button deleted it goes in without a prompt,
    // and only the former handlers run.
    campo("COD_EMPL").setValue(4242.0);
    EXPECT_EQ(llamadas, QStringList({"validate 4242", "change 4242"})) << "a button gone gives the field back";
}

TEST_P(TVPFieldTest, AValueTheLookupWindowWritesRunsOnlyTheFormerHandlers)
{
    TVPField* boton = botonEmpleados();
    contarValidaciones(*boton);
    boton->Conectar_Eventos();
    Field& empleado = campo("COD_EMPL");
    // Adding TagEscritura to the tag marks the write as the window's own. The button's number
    // stays in the sum, so it must be added and not assigned. The value 4242, otherwise refused,
    // is then accepted without a query.
    empleado.setTag(empleado.tag() + TVPField::TagEscritura);
    EXPECT_TRUE(escribir(empleado, 4242.0));
    EXPECT_EQ(validaciones.consultas, 0);
    EXPECT_EQ(validaciones.anteriores, 1);
    EXPECT_EQ(empleado.value(), Variant(4242.0));
}

TEST_P(TVPFieldTest, TheConditionFollowsTheStatementsOwnWhere)
{
    const struct {
        const char* sentencia;
        double empleado;
        bool valido;
    } casos[] = {
        // The WHERE of a sub-select, of a text and of a quoted name are not the statement's.
        {"SELECT E.COD_EMPL, E.NOM_EMPL, 'WHERE' AS \"WHERE\" FROM BI_EMPLE E\r\nWHERE E.COD_EMPL IN (SELECT C.COD_EMPL "
         "FROM NM_CONTR C WHERE C.IND_ACTI = 'A') AND E.COD_EMPR = 1",
         1005, true},
        {"select e.cod_empl, e.nom_empl from bi_emple e where e.cod_empr = 1", 2001, false},
        {"SELECT E.COD_EMPL, E.NOM_EMPL FROM BI_EMPLE E", 2001, true},
        {"SELECT E.COD_EMPL, E.NOM_EMPL FROM BI_EMPLE E\r\n", 9999, false},
    };
    for (const auto& c : casos) {
        std::unique_ptr<TVPField> boton(botonEmpleados());
        // With the second variable and its destination removed, the lookup adds a condition on the
        // employee code alone. The company is then restricted only by the statement itself: 2001
        // is refused where the statement asks for company 1 and accepted where it has no WHERE.
        boton->Variables().remove(1);
        boton->Destino().remove(1);
        boton->SQL().setText(QString::fromLatin1(c.sentencia));
        boton->Conectar_Eventos();
        if (!c.valido)
            responder.answer(mrOk);
        EXPECT_EQ(escribir(campo("COD_EMPL"), c.empleado), c.valido) << c.sentencia;
        // The query's text ends in one line break, whether or not the statement brought its own,
        // and it must not keep the condition added for the lookup.
        EXPECT_EQ(boton->SQL().text(), QString::fromLatin1(c.sentencia).endsWith(u'\n')
                                           ? QString::fromLatin1(c.sentencia)
                                           : QString::fromLatin1(c.sentencia) + QStringLiteral("\r\n"));
    }
}

TEST_P(TVPFieldTest, TheThirtyFirstButtonEndsTheApplication)
{
    // Thirty buttons fill the limit, all on COD_EMPL; the one that exceeds it serves COD_SECC, so
    // its failure can be seen on a field of its own.
    for (int i = 1; i <= TVPField::MaxBotones; ++i)
        botonEmpleados(QStringLiteral("VPF%1").arg(i));
    TVPField* ultimo = botonSeccionales();
    bool terminada = false;
    QObject::connect(&application, &Application::terminateRequested, [&] { terminada = true; });
    responder.expect(QStringLiteral(" Error se ha superado el máximo número \r de componentes lupa por aplicación [30]"),
                     mrOk);
    ultimo->Conectar_Eventos();
    EXPECT_TRUE(terminada);
    // The thirty earlier buttons are connected by this same call, and the last of them leaves its
    // number in the tag. The one past the limit leaves its field without validation.
    EXPECT_EQ(campo("COD_EMPL").tag(), TVPField::MaxBotones);
    EXPECT_FALSE(campo("COD_SECC").onValidate());
}

VX_LOOKUP_TEST_SUITE(TVPFieldTest);

} // namespace
