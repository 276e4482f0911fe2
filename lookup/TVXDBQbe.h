#pragma once

#include "lookup/TArCampos.h"
#include "lookup/TVQBE.h"
#include "platform/db/DataSet.h"
#include "platform/ui/SpeedButton.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

// The query-by-example button bound to a dataset. It keeps the dataset's statement as it found it
// at the first use and, for every query, runs that statement again with the company, the user's
// criteria from the dialog and, when the dialog gave them, the contract, biodata and status
// filters; the criteria of the last use come back at the next click.
class TVXDBQbe : public SpeedButton {
    Q_OBJECT

public:
    using TSetupParametros = std::function<void()>;

    explicit TVXDBQbe(QWidget* parent = nullptr);
    ~TVXDBQbe() override;

    ::DataSet* Dataset() const { return dataset_; }
    void setDataset(::DataSet* value);
    bool PermiteFiltro() const { return permiteFiltro_; }
    void setPermiteFiltro(bool value) { permiteFiltro_ = value; }
    const QString& FormatoFecha() const { return formatoFecha_; }
    void setFormatoFecha(const QString& value) { formatoFecha_ = value; }
    bool Refrescar() const { return refrescar_; }
    void setRefrescar(bool value) { refrescar_ = value; }
    bool Restingir() const { return restingir_; }
    void setRestingir(bool value) { restingir_ = value; }
    bool PregTodo() const { return pregTodo_; }
    void setPregTodo(bool value) { pregTodo_ = value; }
    bool SQLUpperCase() const { return sqlUpperCase_; }
    void setSQLUpperCase(bool value) { sqlUpperCase_ = value; }
    const QStringList& ExcluirCampos() const { return excluirCampos_; }
    void setExcluirCampos(const QStringList& value) { excluirCampos_ = value; }
    const TSetupParametros& OnSetupParametros() const { return onSetupParametros_; }
    void setOnSetupParametros(TSetupParametros handler) { onSetupParametros_ = std::move(handler); }
    // 0: the base statement has no WHERE of its own; the hosts set it from their statements.
    int Tag() const;
    void setTag(int value);
    // The current company; the master form writes it at every company change.
    const QString& FCodEmpr() const { return codEmpr_; }
    void setFCodEmpr(const QString& value) { codEmpr_ = value; }

    // Captures the dataset's statement again; auditor offers the audit columns as criteria.
    void Inicializar(bool auditor);
    // Runs the base statement with the company and the condition (the dialog's, or a host's fixed
    // text such as " AND 1=0"). Raises Exception with the statement when the dataset fails to open.
    void Vquery(const QString& condicion);
    // The same with the contract, biodata and status filters of the last dialog.
    void VqueryJoin(const QString& condicion);

    // The criteria rows of the last use, and the message of the last failed query.
    const QList<TArCampos>& Campos() const { return gArCampos; }
    const QString& MensajeError() const { return FMensajeError; }

protected:
    void handleClick() override;

private:
    void AnalizarSQLOrig();
    void CargarCampos();
    void capturar();
    QString comandoActual() const;
    QString predicadoEmpresa(const QString& tabla) const;
    bool empresaAsignada() const;
    bool tieneCampoContrato() const;
    QString filtrosAdicionales(int desde, int hasta) const;
    QString ArmarFiltroAdicional(int indice) const;
    QString indicadores() const;
    void abrir(const QString& sinCondicion, const QString& texto);
    [[noreturn]] void fallo(const QString& mensaje);

    QPointer<::DataSet> dataset_;
    bool permiteFiltro_ = false;
    QString formatoFecha_;
    bool refrescar_ = false;
    bool restingir_ = false;
    bool pregTodo_ = false;
    bool sqlUpperCase_ = false;
    QStringList excluirCampos_;
    TSetupParametros onSetupParametros_;
    QString codEmpr_;

    QString FSQLOrig;
    QStringList FCampos;
    bool FAuditor = false;
    bool FExJoin = false;
    bool FExAlias = false;
    bool FInicializo = false;
    QList<TArCampos> gArCampos;
    QString GStTabEmpr;
    bool FBoNmContr = false;
    bool FBoBiEmple = false;
    QString FStValorIndicador;
    bool FBoFiltroAdicionalContr = false;
    bool FBoFiltroAdicionalEmple = false;
    TFiltrosQBE filtros_;
    QString FMensajeError;
};
