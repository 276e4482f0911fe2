#pragma once

#include "platform/core/StringList.h"
#include "platform/ui/CursorNumbers.h"

#include <QComboBox>

// A combo box that carries, beside its items, a list of codes in the same order: entry i of
// Codigos is the code of item i. The box itself never reads the codes; its host does.
class TVxCmbCodigo : public QComboBox {
    Q_OBJECT

public:
    // The suite's drag-copy pointer, loaded for the whole library.
    static constexpr CursorNumber crDragCopy = -23;

    explicit TVxCmbCodigo(QWidget* parent = nullptr);

    StringList& Codigos() { return codigos_; }
    const StringList& Codigos() const { return codigos_; }
    // Copies the entries; the given list stays the caller's.
    void setCodigos(const StringList& codigos) { codigos_.assign(codigos); }

private:
    static void registerDragCopyCursor();

    StringList codigos_;
};
