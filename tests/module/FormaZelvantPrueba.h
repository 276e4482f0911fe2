#pragma once

#include "module/IFrmZelvant.h"

#include <QList>
#include <QMap>
#include <QStringList>

// The designations form as the data module sees it, with what the data module set kept for the test.
class FormaZelvantPrueba : public IFrmZelvant {
public:
    void HabilitarGrupoActo(GrupoActo grupo, bool habilitado, TColor color) override
    {
        grupos[grupo] = {habilitado, color};
    }
    void HabilitarItemEstado(int item, bool habilitado) override { items[item] = habilitado; }
    QString TextoMemo(Memo memo) const override { return memos.value(memo).join(u'\n'); }
    void LimpiarMemo(Memo memo) override { memos[memo].clear(); }
    void AgregarLineaMemo(Memo memo, const QString& linea) override { memos[memo].append(linea); }
    QString CodUsuario() const override { return QStringLiteral("ADMIN"); }
    void CargarPanelFlujo(const Variant& casCont) override { casos.append(casCont); }
    void MostrarDocumentos(bool ConArchivos) override { documentos.append(ConArchivos); }

    // The selectable states as letters, in the radio group's order.
    QString EstadosHabilitados() const
    {
        QString letras;
        for (int item = 0; item < 6; ++item)
            if (items.value(item))
                letras += QStringLiteral("SRAPVC").at(item);
        return letras;
    }

    struct Grupo {
        bool habilitado = false;
        TColor color = 0;
    };
    QMap<GrupoActo, Grupo> grupos;
    QMap<int, bool> items;
    QMap<Memo, QStringList> memos;
    QList<Variant> casos;
    QList<bool> documentos;
};
