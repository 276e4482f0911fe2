/*
 * Registers and removes the drag pointer with the application; both calls use crDragCopy, so the
 * removal finds the pointer that was registered.
 */
#include "framework/controls/TVxCmbCodigo.h"

#include "platform/ui/Application.h"
#include "platform/ui/Glyphs.h"

TVxCmbCodigo::TVxCmbCodigo(QWidget* parent) : QComboBox(parent) {}

void TVxCmbCodigo::RegistrarCursorArrastre(Application& application)
{
    application.setCursorShape(crDragCopy, Glyphs::cursor(QStringLiteral("CAT_DRAG_COPY")));
}

void TVxCmbCodigo::DestruirCursorArrastre(Application& application)
{
    application.removeCursorShape(crDragCopy);
}
