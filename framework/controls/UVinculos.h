#pragma once

#include <QString>
#include <QStringList>

class DataSet;
class QObject;

// The suite's links from a record to a web page or to a sibling program, shared by the grid's link
// columns and the information links of the forms.

// The link-parameter coding of the "K=" part of web links. The suite's web pages decode it with
// the same offset and order, so neither may change. Encoding refuses texts longer than 254
// characters and characters it cannot write in three digits (below the blank, above code 928).
QString CodificarParametros(const QString& texto);
// Raises EConvertError for a group that is not three digits of a coded character.
QString DecodificarParametros(const QString& codigo);

// The company the link's page opens on: the record's COD_EMPR, else the application's company.
qint16 EmpresaVinculo(const DataSet* dataSet, const QObject* component);
// The web address with the company put into the third parameter after "K=" and the record filter
// appended in double quotes, coded again. A link without "K=" carries no parameters to rewrite.
QString DireccionVinculoWeb(const QString& Path, qint16 empresa, const QString& filtro);
// Registers the product with the parameters library and opens the page; raises when the library
// is missing. Only http and https addresses are opened; anything else raises ESecurityError.
void AbrirVinculoWeb(const QString& Path, const QString& filtro, const DataSet* dataSet, const QObject* component);

// Where a link's program lives: a path of the suite's drive ("c:\Vorlix\...") is the program's
// place under the suite's root; an absolute path must lie under that root too. Any other program
// raises ESecurityError.
QString ProgramaDelVinculo(const QString& programa);
// Starts a sibling program of ProgramaDelVinculo with its arguments, never through a shell. A
// program that does not start is not reported, as the suite never reported it.
void IniciarProgramaVinculo(const QString& programa, const QStringList& argumentos);
