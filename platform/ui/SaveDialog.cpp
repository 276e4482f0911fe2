/*
 * Asks for a name in a loop and stores it in fileName_ only once it is new or its replacement is
 * confirmed, so a cancel leaves the stored name alone.
 */
#include "platform/ui/SaveDialog.h"

#include "platform/ui/Dialogs.h"

#include <QFileInfo>

SaveDialog::SaveDialog(QObject* owner) : QObject(owner) {}

bool SaveDialog::execute()
{
    QString chosen = fileName_;
    for (;;) {
        if (!Dialogs::saveFile(title_, filter_, defaultExt_, chosen))
            return false;
        // The extension goes on before the existence test, so the name tested is the one kept:
        // "datos" with "txt" is tested as "datos.txt".
        chosen = withDefaultExt(chosen);
        if (!QFileInfo::exists(chosen)
            || Dialogs::messageDlg(replaceQuestion(chosen), mtWarning, MsgDlgButtons(mbYes) | mbNo) == mrYes)
            break;
    }
    fileName_ = chosen;
    return true;
}

QString SaveDialog::replaceQuestion(const QString& fileName)
{
    return QStringLiteral("%1 ya existe.\r¿Desea reemplazarlo?").arg(QFileInfo(fileName).fileName());
}

QString SaveDialog::withDefaultExt(const QString& fileName) const
{
    if (defaultExt_.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + u'.' + defaultExt_;
}
