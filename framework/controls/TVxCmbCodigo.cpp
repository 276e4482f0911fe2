#include "framework/controls/TVxCmbCodigo.h"

#include "platform/ui/Application.h"
#include "platform/ui/Glyphs.h"

TVxCmbCodigo::TVxCmbCodigo(QWidget* parent) : QComboBox(parent)
{
    registerDragCopyCursor();
}

// The library registered its pointer when it was loaded; here the application object holds the
// numbered pointers, so every code box makes sure its application has it.
void TVxCmbCodigo::registerDragCopyCursor()
{
    if (Application* application = Application::current())
        application->setCursorShape(crDragCopy, Glyphs::cursor(QStringLiteral("CAT_DRAG_COPY")));
}
