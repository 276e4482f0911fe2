#pragma once

#include <QString>

// One criteria row of the query-by-example button, kept from one use of the dialog to the next.
struct TArCampos {
    QString lStNombCampo;  // the column reference the condition uses (A.COD_EMPL, COD_EMPL)
    QString lStDescCampo;  // the field's display label
    QString lStTipoCampo;  // "S" string, "I" number, "D" date, "M" memo
    QString lStValoCampo;  // the criterion last typed for it
};
