#pragma once

#include <QString>
#include <memory>
#include <vector>

// One column of the main dataset that the group update may change: its name, label and type
// letter ("S" text, "N" number, "D" date-time, empty otherwise). Values live in the dialog only.
struct TArregloCampos {
    QString lStNombCampo;
    QString lStDescCampo;
    QString lStTipoCampo;
    QString lStValoCampo;
};

// The updatable columns in the dataset's field order, built once per master form.
using TListaCampos = std::vector<std::unique_ptr<TArregloCampos>>;
