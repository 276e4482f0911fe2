#pragma once

#include "platform/core/StringList.h"
#include "platform/ui/CursorNumbers.h"

#include <QComboBox>

class Application;

// A combo box that carries, beside its items, a list of codes in the same order: entry i of
// Codigos is the code of item i. The box itself never reads the codes; its host does.
class TVxCmbCodigo : public QComboBox {
    Q_OBJECT

public:
    // The suite's drag-copy pointer, which the library holds while it is loaded.
    static constexpr CursorNumber crDragCopy = -23;

    explicit TVxCmbCodigo(QWidget* parent = nullptr);

    StringList& Codigos() { return codigos_; }
    const StringList& Codigos() const { return codigos_; }
    // Copies the entries; the given list stays the caller's.
    void setCodigos(const StringList& codigos) { codigos_.assign(codigos); }

    // The load of the library registers the pointer "CAT_DRAG_COPY" once, and its unload destroys it.
    static void RegistrarCursorArrastre(Application& application);
    static void DestruirCursorArrastre(Application& application);

private:
    StringList codigos_;
};
