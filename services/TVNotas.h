#pragma once

#include "platform/remote/Connection.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QString>


// The notes-and-alerts button of a form or a record. The start-up tells it the server, the user
// and the form it belongs to; its title is the form title the master form shows in its messages.
class TVNotas : public SpeedButton {
    Q_OBJECT

public:
    explicit TVNotas(QWidget* parent = nullptr);

    Connection* Servidor() const { return servidor_; }
    void setServidor(Connection* value) { servidor_ = value; }
    const QString& Usuario() const { return usuario_; }
    void setUsuario(const QString& value) { usuario_ = value; }
    const QString& Forma() const { return forma_; }
    void setForma(const QString& value) { forma_ = value; }
    const QString& TituloForma() const { return tituloForma_; }
    void setTituloForma(const QString& value) { tituloForma_ = value; }

    // The glyph tells whether the form has notes; until the notes are read it shows none.
    void ActualizarGlifoNotas() {}

private:
    QPointer<Connection> servidor_;
    QString usuario_;
    QString forma_;
    QString tituloForma_;
};
