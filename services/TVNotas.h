#pragma once

#include "framework/data/SDCOMConnection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QString>

class TFrmNotas;

// The notes-and-alerts button of a form, or of one record of it when Campo names the key field of
// DataSet. A click opens the notes of the current record (or of the form) and its glyph tells at
// every moment whether there are any: the button watches the dataset's scrolls and posts, running
// the handlers bound there before it took over. It keeps no notes of its own: every check asks the
// server through a notes form of its own, freed straight after.
class TVNotas : public SpeedButton {
    Q_OBJECT

public:
    explicit TVNotas(QWidget* owner = nullptr);

    ::DataSet* DataSet() const { return FDataSet; }
    // Takes over the dataset's after-scroll and after-post handlers, calling the ones bound before.
    // The handlers of a dataset set earlier stay as the button left them; nil only forgets it.
    void setDataSet(::DataSet* value);
    const QString& TituloForma() const { return FTituloForma; }
    void setTituloForma(const QString& value) { FTituloForma = value; }
    const QString& Forma() const { return FForma; }
    void setForma(const QString& value) { FForma = value; }
    const QString& Campo() const { return FCampo; }
    void setCampo(const QString& value) { FCampo = value; }
    const QString& Usuario() const { return FUsuario; }
    void setUsuario(const QString& value) { FUsuario = value; }
    SDCOMConnection* Servidor() const { return FServidor; }
    void setServidor(SDCOMConnection* value) { FServidor = value; }

    // Whether the form as a whole has notes: those without a field name.
    bool ExistenNotas();
    // The glyph of ExistenNotas, repainted.
    void ActualizarGlifoNotas();

    // The key field's value as text, by the field's type; empty for a type without a text form.
    static QString TextoCampo(const Field& Campo);

protected:
    void handleClick() override;

private:
    void DataSetAfterScroll(::DataSet& DataSet);
    void DataSetAfterPost(::DataSet& DataSet);
    void RevisarRegistro();
    void MostrarGlifo(bool Existen);
    Field* CampoClave() const;

    QPointer<::DataSet> FDataSet;
    QString FTituloForma;
    QString FForma;
    QString FCampo;
    QString FUsuario;
    QPointer<SDCOMConnection> FServidor;
    ::DataSet::DataSetEvent FDataSetAfterScroll;
    ::DataSet::DataSetEvent FDataSetAfterPost;
};
