/*
 * Gives client forms their common helpers: remote calls, enabling and placing controls, tab
 * selection, text extraction, an option dialog and a list of datasets to export. A remote call
 * packs the function name and its data into one array, sends it through the connection and unpacks
 * the answer into an error text and output data, turning exceptions into a result code. The export
 * list is shared by all the forms and created when the first dataset is added. The other helpers
 * work only on what they are passed.
 */
#include "master/TFrmCliAncestro.h"

#include "master/TVDatasetToExportList.h"
#include "platform/core/Text.h"
#include "platform/remote/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"
#include "platform/ui/SpeedButton.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

// Stays null until the first dataset is added, and the readers below rely on that to tell that
// there is nothing to export.
std::unique_ptr<TVDatasetToExportList>& exportList()
{
    static std::unique_ptr<TVDatasetToExportList> list;
    return list;
}

// Labels and speed buttons are painted by their parent, so they only follow its enabled state.
bool isWindowed(const QWidget* control)
{
    return !qobject_cast<const QLabel*>(control) && !qobject_cast<const SpeedButton*>(control);
}

// Buttons draw their own face; every other windowed control shows the Color it is given.
bool hasColor(const QWidget* control)
{
    return !qobject_cast<const QAbstractButton*>(control);
}

// The function name takes slot 0 and the data moves up one place: [a, b] is sent as [name, a, b].
// Data that is not an array counts as no arguments, so the call holds just the name. The source
// array is read from index 0.
Variant callArguments(const QString& functionName, const Variant& dataIn)
{
    const int count = dataIn.isArray() ? dataIn.highBound() + 1 : 0;
    Variant call = Variant::createArray(0, count);
    call[0] = functionName;
    for (int i = 1; i <= count; ++i)
        call[i] = dataIn.at(i - 1);
    return call;
}

// Undoes the shift of the call: slot 0 of the answer is the error text, so [error, x, y] has a
// high bound of 2 and gives [x, y] with bounds 0 to 1. An answer with nothing after the error
// gives an empty array, bounds 0 to -1, not an unassigned value.
Variant outData(const Variant& answer)
{
    const int high = answer.highBound();
    if (high <= 0)
        return Variant::createArray(0, -1);
    Variant data = Variant::createArray(0, high - 1);
    for (int i = 1; i <= high; ++i)
        data[i - 1] = answer.at(i);
    return data;
}

} // namespace

TFrmCliAncestro::TFrmCliAncestro(QWidget* parent) : Form(parent) {}

int TFrmCliAncestro::ExecRemoteFunction(Connection& DCOMConn, const QString& FunctionName, const Variant& pDataIn,
                                        Variant& pDataOut, QString& pStError)
{
    return ExecRemoteFunctionTS(DCOMConn, FunctionName, pDataIn, pDataOut, pStError);
}

// Failures come back as 1 with a text in pStError instead of an exception, so callers must check
// the result. Otherwise the result is the server's own number, and pStError may hold the server's
// message.
int TFrmCliAncestro::ExecRemoteFunctionTS(Connection& DCOMConn, const QString& FunctionName, const Variant& pDataIn,
                                          Variant& pDataOut, QString& pStError)
{
    // Both outputs are reset first so that a failed call cannot leave the values of an earlier
    // one.
    pDataOut = Variant();
    pStError.clear();
    try {
        std::vector<Variant> args = {callArguments(FunctionName, pDataIn), Variant()};
        const int result = DCOMConn.appServer().invoke(QStringLiteral("Generic"), args).toInt();
        pDataOut = Variant::createArray(0, -1);
        // The second argument is the output slot: it goes in unassigned and is read back once the
        // call returns.
        const Variant& answer = args[1];
        if (answer.isArray()) {
            pStError = answer.at(0).toString();
            pDataOut = outData(answer);
        }
        return result;
    } catch (...) {
        // A message already taken from the answer is kept when unpacking the rest fails; the
        // general text is for calls that left none.
        if (Text::trim(pStError).isEmpty())
            pStError = QStringLiteral("Error al llamar la función remota ") + Text::quotedStr(FunctionName)
                       + QStringLiteral("\r\nError: ") + Application::messageOf(std::current_exception());
        return 1;
    }
}

// The element wins if it exists and holds a value, then the default, then null. An index past the
// end is treated like an empty element, so short arrays need no check by the caller.
Variant TFrmCliAncestro::ValOfVarArray(const Variant& Value, int ValIndex, const Variant& DefaultValue)
{
    if (Value.isArray() && Value.highBound() >= ValIndex && !Value.at(ValIndex).isEmptyOrNull())
        return Value.at(ValIndex);
    if (!DefaultValue.isEmptyOrNull())
        return DefaultValue;
    return Variant::null();
}

// The position is worked out from the size of aParent but applied in the coordinates of the
// control's real parent, so the two should be the same widget. A control 100 wide in a parent 300
// wide goes to x = 150 - 50 = 100.
void TFrmCliAncestro::CenterControl(QWidget* aControl, const QWidget* aParent, bool doVertical)
{
    int top = aControl->y();
    if (doVertical)
        top = aParent->height() / 2 - aControl->height() / 2;
    aControl->move(aParent->width() / 2 - aControl->width() / 2, top);
}

// Goes down the tree one level at a time and sets each child before its container. Qt does not
// re-enable a child that was disabled explicitly when its parent is enabled, so controls disabled
// here should be enabled again here too. Labels and speed buttons met as children change state but
// not colour, and clNone leaves colours alone.
void TFrmCliAncestro::PropagateEnable(QWidget* pControl, bool Value, TColor aClEnabled, TColor aClDisabled)
{
    if (isWindowed(pControl)) {
        for (QWidget* child : pControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (isWindowed(child))
                PropagateEnable(child, Value, aClEnabled, aClDisabled);
            else
                child->setEnabled(Value);
        }
    }
    pControl->setEnabled(Value);
    const TColor color = Value ? aClEnabled : aClDisabled;
    if (color != clNone && hasColor(pControl))
        Color::setControlColor(*pControl, color);
}

void TFrmCliAncestro::PropagateEnable(const QList<QWidget*>& pControls, bool Value, TColor aClEnabled,
                                      TColor aClDisabled)
{
    for (QWidget* control : pControls)
        PropagateEnable(control, Value, aClEnabled, aClDisabled);
}

// Qt paints every widget double-buffered already, so only the tabs and the page are left to set.
void TFrmCliAncestro::SetPageControlTab(QTabWidget* aPageControl, int aPageIndex, bool ActivePageTabVisible,
                                        bool HideTabs)
{
    if (HideTabs)
        for (int i = 0; i < aPageControl->count(); ++i)
            aPageControl->setTabVisible(i, false);
    if (aPageIndex >= 0 && aPageIndex < aPageControl->count())
        aPageControl->setCurrentIndex(aPageIndex);
    // Runs after the selection because it acts on whichever page is current by then, and it
    // overrides HideTabs for that page: with HideTabs and ActivePageTabVisible both true, only the
    // current tab shows. An index out of range keeps the page that was current.
    if (aPageControl->currentIndex() >= 0)
        aPageControl->setTabVisible(aPageControl->currentIndex(), ActivePageTabVisible);
}

int TFrmCliAncestro::InputOptionSelect(const QString& caption, const QStringList& options, int preselected,
                                       const QString& prompt)
{
    // The leading :: reaches the free function, which the member of the same name hides here.
    return ::InputOptionSelect(caption, options, preselected, prompt, this);
}

// Positions are 1-based and a marker that is not found gives an empty string. For "a[b]c" with "["
// and "]", pa is 2 and pb is 4: with the markers the copy takes 4 + 1 - 2 = 3 characters, "[b]",
// and without them it starts at 3 and takes 1, "b". "[BOF]" and "[EOF]" stand for the ends of the
// text and have no length of their own; with "[EOF]" pb is 6 and the result is "b]c".
QString TFrmCliAncestro::CopyFromTo(const QString& S, const QString& A, const QString& B, bool IncludeAB)
{
    const bool fromStart = A == QStringLiteral("[BOF]");
    const bool toEnd = B == QStringLiteral("[EOF]");
    const QString markerA = fromStart ? QString() : A;
    const QString markerB = toEnd ? QString() : B;
    const int pa = fromStart ? 1 : Text::pos(markerA, S);
    const int pb = toEnd ? int(S.size()) + 1 : Text::pos(markerB, S);
    if (pa == 0 || pb == 0)
        return {};
    if (IncludeAB)
        return Text::copy(S, pa, pb + int(markerB.size()) - pa);
    const int start = pa + int(markerA.size());
    return Text::copy(S, start, pb - start);
}

void TFrmCliAncestro::ExportarConDetalle_Agregar(ClientDataSet* aDataSet, const QString& aTitulo,
                                                 NotifyEvent aOnBeforeExport)
{
    if (!exportList())
        exportList() = std::make_unique<TVDatasetToExportList>();
    exportList()->Add(aDataSet, aTitulo, std::move(aOnBeforeExport));
}

void TFrmCliAncestro::ExportarConDetalle_Eliminar(ClientDataSet* aDataSet)
{
    if (exportList())
        exportList()->Remove(aDataSet);
}

// The caller gets a borrowed pointer, null if no dataset was ever added.
TVDatasetToExportList* TFrmCliAncestro::DatasetsToExport()
{
    return exportList().get();
}

// Builds the dialog around its texts, shows it modally and returns the 0-based index of the chosen
// option, or -1 when it is cancelled or accepted with nothing chosen.
int InputOptionSelect(const QString& caption, const QStringList& options, int preselected, const QString& prompt,
                      QWidget* ownerForm)
{
    auto dialog = std::make_unique<Form>();
    dialog->setObjectName(QStringLiteral("dlgInputSelect"));
    if (Application* application = Application::of(ownerForm))
        Component::setOwner(dialog.get(), application);
    dialog->setWindowFlag(Qt::Dialog);
    dialog->setMinimumSize(287, 102);
    dialog->resize(287, 102);
    dialog->setWindowTitle(Text::trim(caption));
    const QFontMetrics metrics(dialog->font());
    const int captionWidth = metrics.horizontalAdvance(dialog->windowTitle());

    auto* group = new QGroupBox(dialog.get());
    group->setObjectName(QStringLiteral("rdgTipSele"));
    group->setTitle(Text::trim(prompt).isEmpty() ? QStringLiteral("Seleccione una opción") : Text::trim(prompt));
    int groupWidth = std::max({185, metrics.horizontalAdvance(group->title()) + 32, captionWidth});
    int groupHeight = 24;
    auto* layout = new QVBoxLayout(group);
    QList<QRadioButton*> items;
    for (int i = 0; i < options.size(); ++i) {
        auto* item = new QRadioButton(Text::trim(options[i]), group);
        layout->addWidget(item);
        items.append(item);
        // Each option takes 28 pixels, so three give 84; the initial 24 remains only when the list
        // is empty.
        groupHeight = (i + 1) * 28;
        groupWidth = std::max(groupWidth, metrics.horizontalAdvance(item->text()) + 32);
    }
    group->setGeometry(8, 8, groupWidth, groupHeight);
    // A preselected index out of range, such as -1, opens the dialog with no option checked.
    if (preselected >= 0 && preselected < items.size())
        items[preselected]->setChecked(true);

    auto* ok = new QPushButton(QStringLiteral("Aceptar"), dialog.get());
    ok->setObjectName(QStringLiteral("btnOk"));
    // The buttons stand to the right of the group, so its final width must be known before they
    // are placed.
    ok->setGeometry(group->x() + group->width() + 8, 8, 75, 25);
    ok->setDefault(true);
    dialog->bindModalResult(ok, mrOk);
    dialog->setDefaultButton(ok);
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), dialog.get());
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(ok->x(), ok->y() + ok->height() + 8, 75, 25);
    dialog->bindModalResult(cancel, mrCancel);
    dialog->setCancelButton(cancel);
    QWidget::setTabOrder(group, ok);
    QWidget::setTabOrder(ok, cancel);

    // The dialog grows past 287 by 102 only when needed: three options need 8 + 84 + 8 = 100 and
    // keep 102, four need 128. The 24 added to the width is three gaps of 8, before, between and
    // after the group and the buttons.
    const int height = std::max(dialog->height(), group->y() + group->height() + 8);
    const int width = std::max(dialog->width(), std::max(captionWidth + 64, group->width() + ok->width() + 24));
    dialog->resize(width, height);
    if (ownerForm)
        dialog->move(ownerForm->geometry().center() - dialog->rect().center());

    if (dialog->showModal() != mrOk)
        return -1;
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return i;
    return -1;
}
