#pragma once

#include "lookup/TNodoArbol.h"
#include "platform/remote/Connection.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QString>

// The button that places a record on a level of the organisation tree: it opens the level picker
// on one fixed tree and keeps the chosen node with its chain in Niveles.
class TVNivel : public SpeedButton {
    Q_OBJECT

public:
    explicit TVNivel(QWidget* parent = nullptr);

    // The application-server connection the picker reads through.
    Connection* DataBaseName() const { return FDataBaseName; }
    void setDataBaseName(Connection* Value) { FDataBaseName = Value; }
    // Carried for the host; the picker does not read them.
    const QString& ProviderName() const { return FProviderName; }
    void setProviderName(const QString& Value) { FProviderName = Value; }
    int NivelCaptura() const { return FNivelCaptura; }
    void setNivelCaptura(int Value) { FNivelCaptura = Value; }
    bool OnDemand() const { return FOnDemand; }
    void setOnDemand(bool Value) { FOnDemand = Value; }

    // Position 0 the chosen node, positions 1 to 7 its chain by level.
    const TArregloNiveles& Niveles() const { return FNiveles; }
    // Whether the last picker was accepted.
    bool BtnOK() const { return FBtnOK; }

    // Opens the picker on the tree pInCodArbo of kind pStIdeArbo of company pInEmpr; when the user
    // accepts, Niveles takes the picker's chain. Cancelling leaves Niveles as it was.
    void EjecutarFrmNiveles(qint16 pInEmpr, qint16 pInCodArbo, const QString& pStIdeArbo);
    // The chain the library keeps for every button: LimpiarNiveles sets it to zeros and
    // RecuperarNiveles copies it into Niveles.
    void LimpiarNiveles();
    void RecuperarNiveles();

private:
    QPointer<Connection> FDataBaseName;
    QString FProviderName;
    int FNivelCaptura = 1;
    bool FOnDemand = true;
    TArregloNiveles FNiveles{};
    bool FBtnOK = false;
};
