#pragma once

#include "platform/core/Variant.h"
#include "platform/ui/Color.h"

#include <QString>

// What the designation data module reads from and sets on the designations form. The form
// implements it and hands itself to the data module while it exists, so that the data module works
// (and is tested) without any window.
class IFrmZelvant {
public:
    // The act controls of the "Información de Estado" tab, one group per state letter.
    enum class GrupoActo { Solicitud, Rechazo, Aprobacion, Posesion, Revocacion, Comunicacion };
    // MmObs_erva holds the general observations, MmRec_hazo those of a rejection.
    enum class Memo { MmObs_erva, MmRec_hazo };

    virtual ~IFrmZelvant() = default;

    // Enables or disables every control of the group; the edits and the memo take color, the date
    // buttons only the enabled state.
    virtual void HabilitarGrupoActo(GrupoActo grupo, bool habilitado, TColor color) = 0;
    // Item 0 to 5 of the state radio group DBRGEST_DESI ("S", "R", "A", "P", "V", "C").
    virtual void HabilitarItemEstado(int item, bool habilitado) = 0;

    virtual QString TextoMemo(Memo memo) const = 0;
    virtual void LimpiarMemo(Memo memo) = 0;
    virtual void AgregarLineaMemo(Memo memo, const QString& linea) = 0;

    // FCodUsuario: the signed-on user, who stamps every row the data module writes.
    virtual QString CodUsuario() const = 0;
    // The master form's workflow-panel loader, with the record's workflow case (Null when none).
    virtual void CargarPanelFlujo(const Variant& casCont) = 0;
    // Brings to the front the documents button that tells whether the designation has attachments.
    virtual void MostrarDocumentos(bool ConArchivos) = 0;
};
