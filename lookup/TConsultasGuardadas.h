#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The saved queries of one host form: a file "<name>.vqb" per query in the form's folder under the
// suite's queries folder, an INI file with the criteria in its section SQL (the column reference
// as key, the criterion as value) and the ordering in its section ORDER ("0", "1", ... in list
// order). The query-by-example dialog writes and reads them; the master form's saved-filters menu
// reads them. Names are the files' names without the extension, which any letter case matches.
class TConsultasGuardadas {
public:
    // One saved query as its file holds it, in file order.
    struct TConsulta {
        QList<std::pair<QString, QString>> Criterios;
        QStringList Orden;
        // The criterion kept for the column reference, compared without regard to case; empty
        // when there is none.
        QString Criterio(const QString& Campo) const;
    };

    // ClaseForma: the class name of the host form.
    explicit TConsultasGuardadas(const QString& ClaseForma);

    // "c:\Vorlix\Consultas\" followed by the form's class name, on this machine.
    static QString Carpeta(const QString& ClaseForma);
    const QString& Carpeta() const { return carpeta_; }

    // The names of the saved queries, sorted; empty when the folder does not exist.
    QStringList Nombres() const;
    bool Existe(const QString& Nombre) const;
    // A missing file reads as a query without criteria and ordering.
    TConsulta Leer(const QString& Nombre) const;

    // Writes keys of the section SQL or ORDER, leaving the others as they are; the folder is
    // created when it is missing. Values are kept as the format wants them (ValorGuardado).
    void GuardarCriterio(const QString& Nombre, const QString& Campo, const QString& Criterio) const;
    void GuardarOrden(const QString& Nombre, const QStringList& Orden) const;
    // False, with nothing changed, when the file could not be deleted.
    bool Borrar(const QString& Nombre) const;
    // Raises Exception, with nothing changed, for a new name that is empty, holds a separator, ".."
    // or a control character, names another saved query or would leave the folder, and when the
    // file system refuses.
    void Renombrar(const QString& Nombre, const QString& Nuevo) const;
    // "SQL" and the number in at least three digits, from Numero up to the first that names no file.
    QString NombreLibre(int Numero) const;

    // A criterion as the file keeps it: trimmed, each run of carriage returns and line feeds one blank.
    static QString ValorGuardado(const QString& Criterio);

private:
    QString archivo(const QString& Nombre) const;

    QString carpeta_;
};
