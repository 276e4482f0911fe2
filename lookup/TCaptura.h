#pragma once

#include "platform/core/StringList.h"
#include "platform/ui/Form.h"

#include <QPointer>
#include <QString>
#include <memory>

class Connection;
class DataSet;
class SClientDataSet;
class SDataSource;
class TVPField;

namespace Ui {
class TCaptura;
}

// The value-list window of the library: it runs a lookup button's query through the application
// server, lists the rows, lets the user narrow them (query by example, incremental search on a
// column, a typed value) and on acceptance copies the chosen row's columns into the destination
// fields of the host's dataset and into the button's Valores. One window serves every lookup.
class TCaptura : public Form {
    Q_OBJECT

public:
    explicit TCaptura(QWidget* parent = nullptr);
    ~TCaptura() override;

    // The runner of the lookup query; open only while the window is shown.
    SClientDataSet* CdsTmp;
    SDataSource* Datos1;

    // The entry of the hosts' click handlers: a button with tag 0 lists every row at once, any
    // other opens the query-by-example dialog first. True when the user accepted a row.
    bool EjecutarLupa(TVPField* Boton);
    bool PrepararCaptura(Connection* Servidor, DataSet* DataSet, const StringList& SQL, const StringList& Variables,
                         const StringList& Destino, StringList& Valores, const StringList& Titulos,
                         const QString& Titulo);

private:
    void FormShow();
    void CdsTmpAfterOpen();
    void Datos1DataChange();
    void DBGrid1DblClick();
    void CmbCamposClick();
    void edtBusquedaChange();
    void SpeedButton1Click();
    void BitBtnAceptarClick();
    void LlenarCampos();
    // Writes one column into its destination field; false after a configuration message.
    bool Copiar(int Posicion);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::TCaptura> ui;
    bool FBoAbrir = false;
    StringList FVariables;
    StringList FValores;
    StringList FDestino;
    QPointer<DataSet> FDataSet;
    // The button of the lookup under way, and its titles for the after-open handler.
    QPointer<TVPField> FBoton;
    StringList FTitulos;
    bool FDobleClick = false;
    QString FBusquedaAnterior;
};

// Created by the load export and freed by the unload export.
extern QPointer<TCaptura> Captura;
