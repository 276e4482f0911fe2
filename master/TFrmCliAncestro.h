#pragma once

#include "platform/core/Variant.h"
#include "platform/ui/Color.h"
#include "platform/ui/Form.h"
#include "platform/ui/NotifyEvent.h"

#include <QList>
#include <QString>
#include <QStringList>

class ClientDataSet;
class Connection;
class QTabWidget;
class TVDatasetToExportList;

// The common ancestor of the suite's client forms: utilities the suite's modules call on any of
// its forms (remote functions through the server, variant arrays, control layout, the option
// dialog, text between markers, the detail datasets offered to the exports). It has no components
// and binds no events of its own.
class TFrmCliAncestro : public Form {
    Q_OBJECT

public:
    explicit TFrmCliAncestro(QWidget* parent = nullptr);

    // The server's Generic method: element 0 of the call is the function name, then the elements of
    // pDataIn. pStError receives element 0 of the answer, pDataOut the rest. Never raises: any
    // failure answers 1 with its message in pStError. An SDCOMConnection is one of these.
    int ExecRemoteFunction(Connection& DCOMConn, const QString& FunctionName, const Variant& pDataIn,
                           Variant& pDataOut, QString& pStError);
    static int ExecRemoteFunctionTS(Connection& DCOMConn, const QString& FunctionName, const Variant& pDataIn,
                                    Variant& pDataOut, QString& pStError);

    // Element ValIndex when present and neither Null nor Empty, else DefaultValue when it is
    // neither, else Null. A negative index on an array raises EVariantBadIndexError.
    static Variant ValOfVarArray(const Variant& Value, int ValIndex, const Variant& DefaultValue = Variant::null());

    static void CenterControl(QWidget* aControl, const QWidget* aParent, bool doVertical);
    // Enables or disables the control with everything inside it; clNone leaves the colours alone.
    static void PropagateEnable(QWidget* pControl, bool Value, TColor aClEnabled, TColor aClDisabled);
    static void PropagateEnable(const QList<QWidget*>& pControls, bool Value, TColor aClEnabled, TColor aClDisabled);
    static void SetPageControlTab(QTabWidget* aPageControl, int aPageIndex, bool ActivePageTabVisible, bool HideTabs);

    // The chosen option's index, or -1 when the dialog is cancelled.
    int InputOptionSelect(const QString& caption, const QStringList& options, int preselected, const QString& prompt);

    // The text between A and B ("[BOF]" and "[EOF]" stand for the ends), with the markers when
    // IncludeAB. Empty when a marker does not occur.
    QString CopyFromTo(const QString& S, const QString& A, const QString& B, bool IncludeAB);

    void ExportarConDetalle_Agregar(ClientDataSet* aDataSet, const QString& aTitulo, NotifyEvent aOnBeforeExport);
    void ExportarConDetalle_Eliminar(ClientDataSet* aDataSet);
    // The datasets registered for export, shared by every form of the library; nullptr until the first.
    static TVDatasetToExportList* DatasetsToExport();
};

// The option dialog itself, built at run time; owned by the application object, centred on the
// form that asks.
int InputOptionSelect(const QString& caption, const QStringList& options, int preselected, const QString& prompt,
                      QWidget* ownerForm = nullptr);
