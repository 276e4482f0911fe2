/*
 * Gives the host plain C functions to load the module's windows, resize them and take them down
 * again. A load keeps the parameters in one shared state object, builds the data module and the
 * forms on that object's application, and answers one form's window handle. The sizing calls reach
 * that same form through a guarded pointer, so they do nothing before a load or after an unload.
 * Unloading destroys the forms first and the state last, since the application belongs to the
 * state. The wide-text variants turn their arguments into QString or hand out the address of a
 * constant.
 */
#include "module/exports/CZelvant.h"

#include "framework/controls/TVxCmbCodigo.h"
#include "lookup/TCaptura.h"
#include "master/TEstadoModulo.h"
#include "module/TDtmZelvant.h"
#include "module/TFrmFecha.h"
#include "module/TFrmGnArchi.h"
#include "module/TFrmPuImage.h"
#include "module/TFrmZelvant.h"
#include "platform/core/Conversions.h"
#include "platform/ui/Application.h"

#include <QWidget>
#include <memory>

namespace {

// The identities of the module's two application servers.
constexpr char16_t ClsidDcom[] = u"{97AD903A-B267-45D8-9883-0659BE9B134C}";
constexpr char16_t ProgIdDcom[] = u"VZelvant.VZelvantDmr";
constexpr char16_t GuidNet[] = u"{15DE234D-6148-4017-8AAB-2F05AF939FBC}";
constexpr char16_t ProgIdNet[] = u"VZelvantBD.VZelvant";
constexpr char16_t TokenNet[] = u"" VX_SERVER_PUBLIC_TOKEN;

// The state of the loaded module (its variables, application object and formats). It lives from
// the first load to the unload, which frees whatever the module still has.
std::unique_ptr<TEstadoModulo> gModulo;
// The form the size exports act on.
QPointer<TfrmFormaMaestro> gFormaTamano;

TEstadoModulo& moduloCargado()
{
    // A second load finds the state and overwrites its parameters. The drag cursor is registered
    // once for each state, which pairs with its removal in VQuUnLoadDll.
    if (!gModulo) {
        gModulo = std::make_unique<TEstadoModulo>();
        TVxCmbCodigo::RegistrarCursorArrastre(gModulo->Aplicacion());
    }
    return *gModulo;
}

// A null pointer becomes a null QString, so a host may leave out a load parameter by passing null.
QString texto(const char16_t* valor)
{
    return valor ? QString::fromUtf16(valor) : QString();
}

// The order of the arguments is not the order of the fields, and all are QString, so a swapped
// pair would still compile.
void guardarParametros(TEstadoModulo& modulo, const QString& Param2, const QString& Param3, const QString& Param4,
                       const QString& Param5, const QString& Param6, const QString& Param7, const QString& Param8)
{
    modulo.gStServidorApp = Param4;
    modulo.gStUsuarioCarga = Param5;
    modulo.gStClaveCarga = Param6;
    modulo.gStDerechos = Param7;
    modulo.gStFiltroInicial = Param8;
    modulo.gStValorInicio = Param3;
    modulo.gStConexion = Param2;
}

void guardarIdentidades(TEstadoModulo& modulo)
{
    modulo.gStClsidDcom = QString::fromUtf16(ClsidDcom);
    modulo.gStProgIdDcom = QString::fromUtf16(ProgIdDcom);
    modulo.gStGuidNet = QString::fromUtf16(GuidNet);
    modulo.gStProgIdNet = QString::fromUtf16(ProgIdNet);
    modulo.gStTokenNet = QString::fromUtf16(TokenNet);
}

void guardarAcercaDe(TEstadoModulo& modulo, const QString& Param9)
{
    // The first semicolon splits the text: "A;B;C" gives "A" and "B;C". With none, the second part
    // is emptied, so nothing stays from an earlier load.
    const qsizetype separador = Param9.indexOf(u';');
    modulo.gStAcercaDe1 = separador < 0 ? Param9 : Param9.left(separador);
    modulo.gStAcercaDe2 = separador < 0 ? QString() : Param9.mid(separador + 1);
}

void crearFormas(Application& application)
{
    application.createForm(DtmZelvant);
    application.createForm(FrmZelvant);
    application.createForm(FrmGnArchi);
    application.createForm(FrmPuImage);
    application.createForm(FrmFecha);
    application.createForm(Captura);
    // The guarded pointer clears itself when the form is deleted, so the unload need not reset it.
    gFormaTamano = FrmZelvant.data();
}

// Closing runs the form's close handler; the form is freed whatever it answers.
template <typename T>
void cerrarYLiberar(QPointer<T>& forma)
{
    if (!forma)
        return;
    forma->close();
    // If closing has already destroyed the form, the guarded pointer reads null here and the
    // delete does nothing.
    delete forma.data();
    forma.clear();
}

} // namespace

extern "C" {

quintptr VQuLoadDll(const QString& Param1, const QString& Param2, const QString& Param3, const QString& Param4,
                    const QString& Param5, const QString& Param6, const QString& Param7, const QString& Param8,
                    const QString& Param9)
{
    TEstadoModulo& estado = moduloCargado();
    guardarParametros(estado, Param2, Param3, Param4, Param5, Param6, Param7, Param8);
    guardarIdentidades(estado);
    // The state is filled before crearFormas, so code that runs while a form is being built can
    // already read it.
    guardarAcercaDe(estado, Param9);
    estado.InstalarDialogoConciliacion();
    crearFormas(estado.Aplicacion());
    // Asking for winId makes Qt create the native window at once, so the handle exists before the
    // form is shown.
    return quintptr(FrmZelvant->winId());
}

quintptr VQuLoadDllW(const char16_t* Param1, const char16_t* Param2, const char16_t* Param3, const char16_t* Param4,
                     const char16_t* Param5, const char16_t* Param6, const char16_t* Param7, const char16_t* Param8,
                     const char16_t* Param9)
{
    return VQuLoadDll(texto(Param1), texto(Param2), texto(Param3), texto(Param4), texto(Param5), texto(Param6),
                      texto(Param7), texto(Param8), texto(Param9));
}

void VQuUnLoadDll()
{
    // The reverse of the order in crearFormas: the data module was created first and goes last.
    cerrarYLiberar(Captura);
    cerrarYLiberar(FrmFecha);
    cerrarYLiberar(FrmPuImage);
    cerrarYLiberar(FrmGnArchi);
    cerrarYLiberar(FrmZelvant);
    delete DtmZelvant.data();
    DtmZelvant.clear();
    // The cursor is removed while the application still exists, so this must come before the
    // reset.
    if (gModulo)
        TVxCmbCodigo::DestruirCursorArrastre(gModulo->Aplicacion());
    gModulo.reset();
}

void PFormCreate(quintptr AHandle)
{
    // Works without an earlier VQuLoadDll, but the load parameters are then still empty. The size
    // exports do not act on the form created here.
    TEstadoModulo& estado = moduloCargado();
    estado.Aplicacion().setHandle(AHandle);
    estado.Aplicacion().createForm(estado.frmFormaMaestro);
}

QString getServerGuidNet()
{
    return QString::fromUtf16(GuidNet);
}

QString getServerNameNet()
{
    return QString::fromUtf16(ProgIdNet);
}

QString getServerPublicT()
{
    return QString::fromUtf16(TokenNet);
}

void getServerGuidNetW(const char16_t** Value)
{
    *Value = GuidNet;
}

void getServerNameNetW(const char16_t** Value)
{
    *Value = ProgIdNet;
}

void getServerPublicTW(const char16_t** Value)
{
    *Value = TokenNet;
}

void CambiarAltura(int AHeight)
{
    if (gFormaTamano)
        gFormaTamano->CambiarAltura(AHeight);
}

void CambiarTamano(int AHeight, int AWidth)
{
    if (gFormaTamano)
        gFormaTamano->CambiarTamano(AHeight, AWidth);
}

void CambiarTamanoW(const char16_t* AHeight, const char16_t* AWidth)
{
    // strToInt throws on a null or non-numeric text. Both texts are read before the form is
    // touched, so a bad width cannot leave just the height changed.
    const int alto = strToInt(texto(AHeight));
    const int ancho = strToInt(texto(AWidth));
    CambiarTamano(alto, ancho);
}
}
