#pragma once

#include "platform/ui/Form.h"
#include "ui_TFrmExcelex.h"

#include <QString>

class DataSet;
class Field;
class TscExcelExport;
class TVAccessExport;
class TVxListCodigo;

// The export form: the user moves the fields of a dataset from the available list to the chosen
// one, whose order is the column order, and the chosen fields go to the workbook or the desktop
// database. The master form creates one per export, calls one entry method and frees it; the
// exporters are the form's own, so each export starts from fresh ones.
class TFrmExcelex : public Form, public Ui::TFrmExcelex {
    Q_OBJECT

public:
    explicit TFrmExcelex(QWidget* owner);

    TscExcelExport* scExcelExport1;
    TVAccessExport* VAccessExport1;

    // pStTipoUsuario: the user type letter of the sign-on rights; "C" and "D" are not offered the
    // audit columns. The exporters' failures reach the caller.
    void PStGn_CamposExp(::DataSet* FDataset, const QString& pStTipoUsuario);
    void AccessExport(::DataSet* FDataset, const QString& pStTipoUsuario);

    bool CampoExportable(const Field& f) const;
    static bool CampoPermitido(const Field& f);

    void SpdBttnAsociaUnoClick(QObject* Sender);
    void SpdBttnAsociaTodoClick(QObject* Sender);
    void SpdBttnDisponerUnoClick(QObject* Sender);
    void SpdBttnDisponerTodoClick(QObject* Sender);
    void LstCdgDatosDblClick(QObject* Sender);
    void LstCdgSeleccionDblClick(QObject* Sender);

private:
    // The fields offered: the exportable, visible ones that are not plain blobs; SoloDatos leaves
    // out the calculated and lookup fields as well.
    void CargarCampos(const ::DataSet& DataSet, bool SoloDatos);
    void CargarCamposExcel(const ::DataSet& DataSet) { CargarCampos(DataSet, false); }
    void CargarCamposAccess(const ::DataSet& DataSet) { CargarCampos(DataSet, true); }
    // The chosen fields when the user accepts; false on Cerrar.
    bool Elegir(const QString& Titulo);
    void MoverASeleccion(int i) { Mover(*LstCdgDatos, *LstCdgSeleccion, i); }
    void MoverADisponibles(int i) { Mover(*LstCdgSeleccion, *LstCdgDatos, i); }
    static void Mover(TVxListCodigo& Origen, TVxListCodigo& Destino, int i);
    static void MoverSeleccionados(TVxListCodigo& Origen, TVxListCodigo& Destino);
    static void MoverTodos(TVxListCodigo& Origen, TVxListCodigo& Destino);

    QString FUsuario;
};
