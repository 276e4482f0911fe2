#pragma once

#include "platform/db/Params.h"
#include "platform/ui/Form.h"
#include "services/TArregloCampos.h"
#include "ui_TFrmGnUpdate.h"

#include <QList>
#include <QString>

class DataSet;

// One change of the group update: a column and the value typed for it, trimmed.
struct TCambioCampo {
    QString Campo;
    QString Valor;

    bool operator==(const TCambioCampo&) const = default;
};
using TCambiosGrupo = QList<TCambioCampo>;

// The group update dialog: one row per updatable column of the main dataset, where the user types
// the value each column is to take in every record of the selection. The master form creates one
// for each command and frees it afterwards.
//
// The grid's fixed title row is its header, so the record i of the list stands in row i.
class TFrmGnUpdate : public Form, public Ui::TFrmGnUpdate {
    Q_OBJECT

public:
    explicit TFrmGnUpdate(QWidget* owner);

    // Appends a record per column of DataSet the group update may change. SQLUpperCase has no
    // effect; the master form passes its query button's setting.
    void PLsGn_GenerarEstructura(const ::DataSet& DataSet, TListaCampos& Lista, bool SQLUpperCase) const;
    static void PLsGn_LiberarEstructura(TListaCampos& Lista);

    // Shows the dialog; true when it was closed with "Si", and Cambios holds the changes in the
    // order of the rows. The pairs travel as a list, so a value may hold a comma.
    bool FboGn_EstructurarCambios(const TListaCampos& Lista, TCambiosGrupo& Cambios);
    // Shows the dialog and, after "Si", builds the UPDATE of the main query of DataSet; true when
    // a statement was built. Dates are bound, not written: Valores receives one parameter per date
    // of the SET, typed, while the audit columns' parameters are left to the caller.
    bool FboGn_EstructurarUpdate(const TListaCampos& Lista, const ::DataSet& DataSet, QString& Sentencia,
                                 Params& Valores);

    // Only VALOR is edited: DESCRIPCION is the fixed column, CAMPO and TIPO cannot be selected.
    static bool StrngGrdUpdateSelectCell(int ACol, int ARow);
    // The name of the parameter that carries the new date of a column.
    static QString ParametroFecha(const QString& Campo);

private:
    enum Columna { colDescripcion, colCampo, colTipo, colValor };

    bool LlenarGrillaCambios(const TListaCampos& Lista);
    bool PrepararActualizacion(const TListaCampos& Lista, const ::DataSet& DataSet, QString& Sentencia,
                               Params& Valores);
    QString ArmarSet(const ::DataSet& DataSet, QString& Head, QString& Condition, Params& Valores) const;
    static void ArmarSentenciaUpdate(const QString& Consulta, QString& Head, QString& Condition);
    QString ValorSet(const QString& Campo, const QString& Tipo, const QString& Valor, Params& Valores) const;
    QString Celda(int Columna, int Fila) const;

    void FormShow();
    void EdtCamposChange(const QString& Texto);
    void SpeedButton1Click();
    void SpeedButton2Click();

    TCambiosGrupo FCambios;
};
