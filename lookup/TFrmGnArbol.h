#pragma once

#include "lookup/TNodoArbol.h"
#include "platform/ui/Form.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Connection;
class DataSet;
class SClientDataSet;
class SDataSource;
class TArbolNodos;

namespace Ui {
class TFrmGnArbol;
}

// The level picker: the organisation tree of one company, loaded level by level as the user opens
// nodes (or whole, once, for searching), searched by node identifier or by name, and on acceptance
// the chosen node with the chain of its ancestors on every level.
class TFrmGnArbol : public Form {
    Q_OBJECT

public:
    // Free choice of the tree among the company's trees of that kind.
    TFrmGnArbol(QWidget* Owner, Connection* pServidor, qint16 pCodEmpr, const QString& pIdeArbo);
    // One fixed tree: the tree combo is disabled.
    TFrmGnArbol(QWidget* Owner, Connection* pServidor, qint16 pCodEmpr, const QString& pIdeArbo, qint16 pCodArbo);
    ~TFrmGnArbol() override;

    SClientDataSet* QryGnArbol;
    SDataSource* DtsGnArbol;
    // The children of one node, and one whole level.
    SClientDataSet* QryNodos;
    SClientDataSet* QryGnAnive;

    qint16 Empresa() const { return FEmpresa; }
    void setEmpresa(qint16 Value) { FEmpresa = Value; }
    const QString& IdeArbol() const { return FIdeArbol; }
    void setIdeArbol(const QString& Value) { FIdeArbol = Value; }
    qint16 Arbol() const { return FArbol; }
    qint32 NivelArbol() const { return FNivelArbol; }
    void setNivelArbol(qint32 Value) { FNivelArbol = Value; }
    qint32 CodNive() const { return FCodNive; }
    void setCodNive(qint32 Value) { FCodNive = Value; }
    const QString& NomNivel() const { return FNomNivel; }
    void setNomNivel(const QString& Value) { FNomNivel = Value; }
    // The chosen node's path of names, from the top level down.
    const QString& Titulo() const { return FTitulo; }
    void setTitulo(const QString& Value) { FTitulo = Value; }
    // Identifiers and codes of the chosen node (position 0) and of its chain (positions 1 to 7).
    const TArregloNiveles& Niveles() const { return FNiveles; }
    const TArregloNiveles& CodNiveles() const { return FCodNiveles; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TFrmGnArbol(QWidget* Owner, Connection* pServidor, qint16 pCodEmpr, const QString& pIdeArbo,
                std::optional<qint16> pCodArbo);

    SClientDataSet* CrearConsulta(const char* Nombre, Connection* pServidor);
    void FormShow();
    void DBCmbNomArboClick();
    void vstGnArbolDblClick();
    void ChkBuscarClick();
    void CargarHijos(int Nodo, qint32 Padre);
    void CargarArbol();
    void EdtFiltroChange();
    bool EdtFiltroKeyPress(const QKeyEvent& Tecla);
    void SpdBtnBuscarClick();
    void Buscar(const std::function<bool(const TNodoArbol&)>& Coincide);
    void Enfocar(int Nodo);
    void BitBtnAceptarClick();

    std::unique_ptr<Ui::TFrmGnArbol> ui;
    TArbolNodos* FNodos;
    qint16 FEmpresa;
    QString FIdeArbol;
    std::optional<qint16> FArbolFijo;
    qint16 FArbol = 0;
    qint32 FNivelArbol = 0;
    qint32 FCodNive = 0;
    QString FNomNivel;
    QString FTitulo;
    TArregloNiveles FNiveles{};
    TArregloNiveles FCodNiveles{};
    bool FArbolCargado = false;
    // Where the last search stopped; cleared with the tree.
    QPersistentModelIndex FUltimaParada;
};
