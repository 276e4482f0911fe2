#pragma once

#include "master/TfrmFormaMaestro.h"
#include "ui_TFrmZelvant.h"

#include <QPointer>
#include <QString>

// The designations screen: the master form bound to the designations register of the data module,
// with the designation's detail in the master's scroll box.
class TFrmZelvant : public TfrmFormaMaestro, public Ui::TFrmZelvant {
    Q_OBJECT

public:
    explicit TFrmZelvant(QWidget* parent = nullptr);

    static const QString Titulo;

    void FormCreate(QObject* Sender) override;

    // The signed-on user, who stamps the rows the data module writes.
    const QString& CodUsuario() const { return FCodUsuario; }

private:
    void AsignarDatasetMaestro();
    // Flag 1 of the rights string as the host passed it, before the sign-on replaced it.
    static bool PuedeActualizarSueldos(const QString& DerechosAnfitrion, int PosTipo);

    QString FCodUsuario;
};

// The module's designations form, created by the load export and freed by the unload export.
extern QPointer<TFrmZelvant> FrmZelvant;
