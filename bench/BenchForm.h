#pragma once

#include "module/IFrmZelvant.h"

// The designations form as far as the benchmarks need it: the user and the general observations.
class BenchForm : public IFrmZelvant {
public:
    explicit BenchForm(QString generalObservations = QString()) : generalObservations_(std::move(generalObservations)) {}

    void HabilitarGrupoActo(GrupoActo, bool, TColor) override {}
    void HabilitarItemEstado(int, bool) override {}
    QString TextoMemo(Memo memo) const override { return memo == Memo::MmObs_erva ? generalObservations_ : QString(); }
    void LimpiarMemo(Memo) override {}
    void AgregarLineaMemo(Memo, const QString&) override {}
    QString CodUsuario() const override { return QStringLiteral("ADMIN"); }
    void CargarPanelFlujo(const Variant&) override {}
    void MostrarDocumentos(bool) override {}

private:
    QString generalObservations_;
};
