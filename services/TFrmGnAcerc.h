#pragma once

#include "platform/ui/Form.h"
#include "ui_TFrmGnAcerc.h"

#include <QString>

// The module's about box: its title, file, the client's and the server's dates and versions, and
// the workstation's memory and the free space where it runs. The master form creates it, fills it
// through PGn_Acercade, shows it modally and frees it.
class TFrmGnAcerc : public Form, public Ui::TFrmGnAcerc {
    Q_OBJECT

public:
    explicit TFrmGnAcerc(QWidget* owner);

    // Keeps the six texts for the show; it does not show the form.
    void PGn_Acercade(const QString& pApplicationName, const QString& pFileName, const QString& pFechaCliente,
                      const QString& pVersionCliente, const QString& pFechaServidor, const QString& pVersionServidor);

    // The figures as the box writes them.
    static QString TextoMemoriaTotal(qint64 Bytes);
    static QString TextoMemoriaUsada(int Porcentaje);
    static QString TextoEspacioLibre(qint64 Bytes);
    // The text after the title's last "-", trimmed: the module's own name.
    static QString TituloModulo(const QString& Titulo);

private:
    void FormShow();
    void OKButtonClick();

    QString FApplicationName;
    QString FFileName;
    QString FFechaCliente;
    QString FVersionCliente;
    QString FFechaServidor;
    QString FVersionServidor;
};
