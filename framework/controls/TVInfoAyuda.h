#pragma once

#include "framework/controls/TInfoAyudaControls.h"
#include "platform/core/Variant.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class DataSet;
class FieldControl;
class QLabel;

// Turns the caption labels of a form's code fields into information links: a linked label shows a
// hand cursor, turns blue under the mouse, and a click opens the master screen of its code on the
// current record, a sibling program with the record's filter or a web page with the filter and the
// company coded into its address. A label's record is the dataset of the data-aware edit the label
// is the buddy of.
class TVInfoAyuda : public QObject {
    Q_OBJECT

public:
    explicit TVInfoAyuda(QObject* owner = nullptr);
    ~TVInfoAyuda() override;

    static std::unique_ptr<TInfoAyudaControls> GenerarInfoLabels(QLabel* pLabel, const QString& pPath,
                                                                 const QString& pParametros, quintptr pHandleTareas);
    // Replaces every link by one per label (of the plain label class) with the link text of the
    // same index; labels and texts of different counts link nothing.
    void AsignarEventosMouseDown(const QList<QLabel*>& Labels, const Variant& Paths);
    // Adds links whose texts are arrays: item 0 the link text (a Null one links nothing), item 1
    // the library link's Parametros.
    void AsignarEventosMouseDownDLL(const QList<QLabel*>& Labels, const Variant& Paths, quintptr HandleTareas);
    // Hand cursor, blue hover and the click for every link.
    void AsignarEventosMouseControls();
    // The key pairs of a label: the target program's key names and the record's fields, both lists
    // separated by ";" in the same order. A label may get several; the first one counts.
    void CrearLlavesInformacion(const QString& pStringCampos, const QString& pStringLlaves, QLabel* PLblInfo);
    // The label's key text: "column,key;" per pair; empty when it has none.
    QString LlavesInformacion(const QLabel* Label) const;

    // The record filter a click on the label hands on: " AND column = value" per key pair, or
    // "AND field = value" of the label's own field without keys. Values are SQL literals.
    QString CondicionLlaves(QLabel* Label) const;
    // Opens every link of the label, in link order.
    void AbrirVinculoInfo(QLabel* Label);

    const std::vector<std::unique_ptr<TInfoAyudaControls>>& ListaObjetosControls() const { return FListaObjetosControls; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Llave = std::pair<QString, QPointer<QLabel>>;

    void LimpiarControles();
    void AgregarVinculo(QLabel* Label, const QString& Path, const QString& Parametros, quintptr HandleTareas);
    void AbrirPrograma(const TInfoAyudaControls& Vinculo, const QString& Filtro) const;
    // The data-aware edit the label is the buddy of; raises when it has none or no dataset.
    static const FieldControl& ControlDe(const QLabel& Label);
    static DataSet& DatosDe(const QLabel& Label);
    static bool EsLabel(const QObject* Objeto);

    std::vector<std::unique_ptr<TInfoAyudaControls>> FListaObjetosControls;
    std::vector<Llave> ListaObjetosLLaves;
};
