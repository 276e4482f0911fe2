#include "module/exports/CZelvant.h"

#include "master/TfrmFormaMaestroGlobals.h"
#include "module/TCaptura.h"
#include "module/TDtmZelvant.h"
#include "module/TFrmFecha.h"
#include "module/TFrmGnArchi.h"
#include "module/TFrmPuImage.h"
#include "module/TFrmZelvant.h"
#include "platform/core/Conversions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ReconcileErrorForm.h"

#include <QWidget>
#include <memory>

namespace {

// The identities of the module's two application servers.
constexpr char16_t ClsidDcom[] = u"{97AD903A-B267-45D8-9883-0659BE9B134C}";
constexpr char16_t ProgIdDcom[] = u"VZelvant.VZelvantDmr";
constexpr char16_t GuidNet[] = u"{15DE234D-6148-4017-8AAB-2F05AF939FBC}";
constexpr char16_t ProgIdNet[] = u"VZelvantBD.VZelvant";
constexpr char16_t TokenNet[] = u"" VX_SERVER_PUBLIC_TOKEN;

// The module's own application object: its forms, its company, its exception handler. It lives
// from the first load to the unload, which frees whatever the module still has.
std::unique_ptr<Application> gAplicacion;
// The form the size exports act on.
QPointer<TfrmFormaMaestro> gFormaTamano;

Application& aplicacion()
{
    if (!gAplicacion)
        gAplicacion = std::make_unique<Application>();
    return *gAplicacion;
}

QString texto(const char16_t* valor)
{
    return valor ? QString::fromUtf16(valor) : QString();
}

void guardarParametros(const QString& Param2, const QString& Param3, const QString& Param4, const QString& Param5,
                       const QString& Param6, const QString& Param7, const QString& Param8)
{
    gStServidorApp = Param4;
    gStUsuarioCarga = Param5;
    gStClaveCarga = Param6;
    gStDerechos = Param7;
    gStFiltroInicial = Param8;
    gStValorInicio = Param3;
    gStConexion = Param2;
}

void guardarIdentidades()
{
    gStClsidDcom = QString::fromUtf16(ClsidDcom);
    gStProgIdDcom = QString::fromUtf16(ProgIdDcom);
    gStGuidNet = QString::fromUtf16(GuidNet);
    gStProgIdNet = QString::fromUtf16(ProgIdNet);
    gStTokenNet = QString::fromUtf16(TokenNet);
}

void guardarAcercaDe(const QString& Param9)
{
    const qsizetype separador = Param9.indexOf(u';');
    gStAcercaDe1 = separador < 0 ? Param9 : Param9.left(separador);
    gStAcercaDe2 = separador < 0 ? QString() : Param9.mid(separador + 1);
}

void crearFormas()
{
    Application& application = aplicacion();
    application.createForm(DtmZelvant);
    application.createForm(FrmZelvant);
    application.createForm(FrmGnArchi);
    application.createForm(FrmPuImage);
    application.createForm(FrmFecha);
    application.createForm(Captura);
    gFormaTamano = FrmZelvant.data();
}

// Closing runs the form's close handler; the form is freed whatever it answers.
template <typename T>
void cerrarYLiberar(QPointer<T>& forma)
{
    if (!forma)
        return;
    forma->close();
    delete forma.data();
    forma.clear();
}

} // namespace

extern "C" {

quintptr VQuLoadDll(const QString& Param1, const QString& Param2, const QString& Param3, const QString& Param4,
                    const QString& Param5, const QString& Param6, const QString& Param7, const QString& Param8,
                    const QString& Param9)
{
    guardarParametros(Param2, Param3, Param4, Param5, Param6, Param7, Param8);
    guardarIdentidades();
    guardarAcercaDe(Param9);
    ReconcileErrorForm::install();
    crearFormas();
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
    cerrarYLiberar(Captura);
    cerrarYLiberar(FrmFecha);
    cerrarYLiberar(FrmPuImage);
    cerrarYLiberar(FrmGnArchi);
    cerrarYLiberar(FrmZelvant);
    delete DtmZelvant.data();
    DtmZelvant.clear();
    gAplicacion.reset();
}

void PFormCreate(quintptr AHandle)
{
    aplicacion().setHandle(AHandle);
    aplicacion().createForm(frmFormaMaestro);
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
    const int alto = strToInt(texto(AHeight));
    const int ancho = strToInt(texto(AWidth));
    CambiarTamano(alto, ancho);
}
}
