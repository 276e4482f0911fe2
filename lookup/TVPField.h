#pragma once

#include "platform/core/StringList.h"
#include "platform/db/Field.h"
#include "platform/remote/Connection.h"
#include "platform/ui/NotifyEvent.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QString>

class DataSet;
class SClientDataSet;

// The magnifier beside a code field: it carries the whole description of a value list (the query,
// which of its columns go into which fields of the host's dataset, the titles) for the lookup
// window the host's click handler opens. Once Conectar_Eventos has run, a button with Validate on
// also checks a code typed into its first destination field against its own query.
class TVPField : public SpeedButton {
    Q_OBJECT

public:
    // Validating buttons an application may have.
    static constexpr int MaxBotones = 30;
    // Added to a destination field's tag while the lookup window writes it.
    static constexpr int TagEscritura = 1000;

    explicit TVPField(QWidget* parent = nullptr);
    ~TVPField() override;

    StringList& Variables() { return FVariables; }
    const StringList& Variables() const { return FVariables; }
    void setVariables(const StringList& Value) { FVariables.assign(Value); }
    StringList& Valores() { return FValores; }
    const StringList& Valores() const { return FValores; }
    void setValores(const StringList& Value) { FValores.assign(Value); }
    StringList& SQL() { return FSQL; }
    const StringList& SQL() const { return FSQL; }
    void setSQL(const StringList& Value) { FSQL.assign(Value); }
    StringList& Destino() { return FDestino; }
    const StringList& Destino() const { return FDestino; }
    void setDestino(const StringList& Value) { FDestino.assign(Value); }
    StringList& Titulos() { return FTitulos; }
    const StringList& Titulos() const { return FTitulos; }
    void setTitulos(const StringList& Value) { FTitulos.assign(Value); }
    const QString& Titulo() const { return FTitulo; }
    void setTitulo(const QString& Value) { FTitulo = Value; }
    ::DataSet* DataSet() const { return FDataSet; }
    void setDataSet(::DataSet* Value);
    Connection* Servidor() const { return FServidor; }
    void setServidor(Connection* Value);
    const QString& DataBaseName() const { return FDataBaseName; }
    void setDataBaseName(const QString& Value) { FDataBaseName = Value; }
    const QString& AliasField() const { return FAliasField; }
    void setAliasField(const QString& Value) { FAliasField = Value; }
    // Raised before every validation, so that the host can set SQL afresh.
    const NotifyEvent& AssignSQL() const { return FAssignSQL; }
    void setAssignSQL(NotifyEvent Value) { FAssignSQL = std::move(Value); }
    bool Validate() const { return FValidate; }
    void setValidate(bool Value) { FValidate = Value; }
    // An invalid typed value: kept when True, the field emptied when False.
    bool AbortOnError() const { return FAbortOnError; }
    void setAbortOnError(bool Value) { FAbortOnError = Value; }
    const QString& LookUpField() const { return FLookUpField; }
    void setLookUpField(const QString& Value) { FLookUpField = Value; }
    const QString& LookUpValue() const { return FLookUpValue; }
    void setLookUpValue(const QString& Value) { FLookUpValue = Value; }
    int Tag() const;
    void setTag(int Value);

    // Empties SQL, Valores, Variables, Destino and Titulos.
    void Inicializar();
    // Connects every validating button of this button's application, form by form, up to
    // MaxBotones; each validates against its own settings. A further call connects them afresh.
    void Conectar_Eventos();
    // The validation bound to the first destination field: the typed value must be a row of the
    // button's query. A value the lookup window writes only runs the field's former handlers.
    void ValidarValor(Field& Sender);
    // The message for a LookUpField the query does not have; the lookup window shows it too.
    void MostrarLookUpFieldFaltante() const;

private:
    bool ValidarParametros();
    void Conectar(int Posicion);
    void Desconectar();
    void EncadenarEventos(Field& Sender);
    void Validar(Field& Sender);
    QString SentenciaValidacion() const;

    StringList FVariables;
    StringList FValores;
    StringList FSQL;
    StringList FDestino;
    StringList FTitulos;
    QString FTitulo;
    QPointer<::DataSet> FDataSet;
    QPointer<Connection> FServidor;
    QString FDataBaseName;
    QString FAliasField;
    NotifyEvent FAssignSQL;
    bool FValidate = false;
    bool FAbortOnError = false;
    QString FLookUpField;
    QString FLookUpValue;

    // The first destination field this button is connected to, with what it had before.
    QPointer<::DataSet> FCampoDataSet;
    QString FCampoNombre;
    int FTagAnterior = 0;
    Field::FieldEvent FOnValidate;
    Field::FieldEvent FOnChange;

    SClientDataSet* FQryValidar;
};
