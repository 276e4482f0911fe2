#pragma once

#include <QString>

class DataSet;
class FtpClient;
struct FtpSettings;

// The file store of a company, as its row of GN_PAKAC describes it: the FTP server (USA_RFTP "S")
// or the shared folder ARC_PHAT. Every operation on the FTP server configures the client, connects,
// moves to FTP_RUTA, works and disconnects, also when the work fails. The shared folder lies under
// the suite's root; a stored name is one plain file name, and every path resolved from it stays
// inside the store, else ESecurityError.
class TAlmacenArchivos {
public:
    // Pakac: the open dataset on the company's GN_PAKAC row; Clave: FTP_PASS already descrambled.
    TAlmacenArchivos(const DataSet& Pakac, QString Clave);

    bool UsaFtp() const { return FUsaFtp; }
    // The largest file accepted, in Kb; an empty PES_ARCH counts as 0.
    int PesoMaximoKb() const { return FPesoKb; }
    const QString& Host() const { return FHost; }

    // Carpeta + "/" + Nombre, when Nombre is one plain file name and the path stays inside the
    // folder once links are followed; else ESecurityError.
    static QString ArchivoEn(const QString& Carpeta, const QString& Nombre);
    // The stored file of the shared folder: ARC_PHAT + "\" + Nombre, found without regard to case.
    QString ArchivoCompartido(const QString& Nombre) const;
    // Stores Origen under Nombre; false, with nothing stored, when a file of that name is there and
    // Reemplazar is not set. Raises when it could not store it.
    bool Subir(const QString& Origen, const QString& Nombre, bool Reemplazar) const;
    // Copies the stored file to Destino: replacing it with Sobrescribir, continuing or keeping a
    // copy that is there with Continuar.
    void Descargar(const QString& Nombre, const QString& Destino, bool Sobrescribir, bool Continuar) const;
    void Borrar(const QString& Nombre) const;

    // The hosts the suite's settings name as plain FTP servers ("c:\Vorlix\Version\Textos.ini",
    // section FTP, key ServidoresSinCifrar, a comma list); every other host is spoken to over TLS.
    static bool EsServidorSinCifrar(const QString& Host);

private:
    FtpSettings Configuracion() const;
    // Connects (a failure raises EFtpError "No se ha podido conectar con el servidor " + host,
    // marked as a connect failure), moves to
    // FTP_RUTA, runs Trabajo and disconnects in every case.
    template <typename Trabajo>
    void ConFtp(Trabajo&& trabajo) const;

    bool FUsaFtp;
    QString FHost;
    int FPuerto;
    QString FUsuario;
    QString FClave;
    QString FRuta;
    QString FCarpeta;
    int FPesoKb;
};
