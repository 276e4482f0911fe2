#pragma once

#include "framework/data/SDCOMConnection.h"
#include "platform/core/Variant.h"
#include "platform/net/MailMessage.h"
#include "platform/ui/CloseAction.h"
#include "platform/ui/Form.h"
#include "platform/ui/NavigateBtn.h"
#include "ui_TFrmNotas.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <utility>
#include <vector>

class DataSet;
class Field;
class QLabel;
class ReconcileError;
class SClientDataSet;
class SDataSource;
class TVSiblingLibraries;

// The notes and alerts of a form of the suite, or of one record of it: free-text notes of their
// author, generic notes every user of the form sees, and alerts with a control date, a priority
// and a mail to the alternate user each time they are saved. Files are referenced from a note,
// and employees named in its mail details. A caller creates the form, calls one public method and
// frees it; the notes button does so for every click and every check.
//
// Only the author of a note changes or deletes it: the form offers neither for another user's
// note, and the server refuses them whatever a client sends.
class TFrmNotas : public Form, public Ui::TFrmNotas {
    Q_OBJECT

public:
    // The caption of the box that reports a file that could not be opened.
    static const QString TituloArchivos;

    explicit TFrmNotas(QWidget* owner = nullptr);
    ~TFrmNotas() override;

    SClientDataSet* QryGnNotas;
    SClientDataSet* QryGnConot;
    SClientDataSet* QryGnNfile;
    SClientDataSet* QryExiste;
    SClientDataSet* QryTemporal;
    SClientDataSet* QryUsuarios;
    SClientDataSet* QryValidar;
    SClientDataSet* QryBiEmple;
    SDataSource* DtsGnNotas;
    SDataSource* DtsGnConot;
    SDataSource* DtsGnNfile;
    SDataSource* DtsUsuarios;
    // The priority icons, in the order of the priority codes.
    QList<QIcon> ImgLstPrio;

    // pOwner is not used; it stays for the callers that pass it.
    void PGenerarNotas(QObject* pOwner, SDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                       const QString& pNombreForma, const QString& pTituloForma, const QString& pNombreCampo,
                       const QString& pTituloCampo, const QString& pTemaCampo);
    void PGenerarNotaUnica(QObject* pOwner, SDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                           const QString& pNombreForma, const QString& pTituloForma, const QString& pNombreCampo,
                           const QString& pTituloCampo, const QString& pTemaCampo, int pRmtNota);
    bool PExistenNotas(QObject* pOwner, SDCOMConnection* pDCServidor, const QString& pCodigoUsuario,
                       const QString& pNombreForma, const QString& pNombreCampo, const QString& pTemaCampo,
                       const QString& pAliasName);
    // "S" when a note was saved or deleted while the form was open, else "N".
    QString PVerNota(QObject* pOwner, SDCOMConnection* pDCServidor, const QString& pCodUsua, const QString& pStForNota,
                     int pInRmtNota);

    // Mails the current note from the signed-on user's mailbox to its alternate user. Whatever goes
    // wrong is shown, never raised: the note is saved by then.
    void EnviarCorreoNota();
    // The print button: the notes shown go to the suite's note printer, loaded for the one call.
    void SpeedButton1Click();
    void ImprimirNotas(const TVSiblingLibraries& Bibliotecas);
    // Opens the selected attachment; a refusal is reported in a box and the form stays usable.
    void AbrirArchivo();
    // The ellipsis of the path column: a file dialog chooses the attachment's path.
    void DBGrid2EditButtonClick();
    void SpdBttnGrillaClick();
    void DBChckBxAlertaClick();

    bool Modificado() const { return gBoModificado; }
    int RmtNota() const { return FRMT_NOTA; }

private:
    void CrearConsultas();
    SClientDataSet* CrearConsulta(const char* Nombre, const char* Proveedor);
    SDataSource* CrearFuente(const char* Nombre, SClientDataSet* Consulta);
    void CrearCamposNotas();
    void CrearCamposArchivos();
    void CrearCamposCorreo();
    void PrepararControles();
    void EnlazarControles();
    void EnlazarEventos();
    void EnlazarEventosArchivos();
    void EnlazarEventosCorreo();

    void AsignarServidor(SDCOMConnection* Servidor);
    void GuardarParametros(const QString& Usuario, const QString& NombreForma, const QString& NombreCampo,
                           const QString& TemaCampo, const QString& TituloForma);
    // The parameters of a statement by name, with the values (whose types are the ones sent).
    using Parametros = std::vector<std::pair<QString, Variant>>;
    // Closes the dataset, gives it the statement and its parameters and opens it.
    void Consultar(SClientDataSet& Consulta, QString Sentencia, const Parametros& Valores);
    void MostrarModal(const QString& Titulo);
    DateTime BuscarFechaServidor();
    bool EsNotaPropia() const;
    void AplicarPermisosNota();

    void FormCreate();
    void FormShow();
    void FormClose(CloseAction& Action);

    void QryGnNotasNewRecord();
    void QryGnNotasBeforeEdit();
    void QryGnNotasAfterEdit();
    void QryGnNotasBeforePost();
    void QryGnNotasAfterPost();
    void QryGnNotasBeforeDelete();
    void QryGnNotasAfterDelete();
    void QryGnNotasAfterOpen();
    void QryGnNotasAfterScroll();
    void QryGnNotasALE_NOTAChange();
    void DtsGnNotasDataChange(Field* Campo);
    void AplicarNota();
    bool RenumerarNota(ReconcileError& Error);
    int SiguienteNumeroNota(const QString& Forma);
    void AbrirCorreos();
    MailMessage MensajeNota();
    QStringList DestinatariosNota();

    void AbrirArchivos();
    void QryGnNfileNewRecord();
    void QryGnNfileAfterEdit();
    void QryGnNfileAfterPost();
    void QryGnNfileAfterDelete();
    void AplicarArchivos();
    void ActualizarBotonesArchivos();

    void QryGnConotBeforeChange();
    void QryGnConotNewRecord();
    void QryGnConotCOD_EMPLValidate(Field& Campo);
    void QryGnConotCalcFields();
    void QryGnConotAfterPost();
    // Reopens the employee check for the identification and moves to its row (of an active
    // contract, when SoloActivo asks for one).
    bool LocalizarEmpleado(const Variant& Empleado, bool SoloActivo);

    QLabel* Panel(int Indice) const;
    Field& Campo(const DataSet& Consulta, const char* Nombre) const;

    QPointer<SDCOMConnection> FServidor;
    QString FUsuario;
    QString FNombreForma;
    QString FNombreCampo;
    QString FTemaCampo;
    QString FAliasName;
    QString FTituloForma;
    int FRMT_NOTA = 0;
    bool gBoModificado = false;
    // The notes navigator's buttons; another user's note shows them without edit and delete.
    NavButtonSet FBotonesNotas{nbFirst | nbPrior | nbNext | nbLast | nbInsert | nbDelete | nbEdit | nbPost | nbCancel};
    QList<QLabel*> FPaneles;
};
