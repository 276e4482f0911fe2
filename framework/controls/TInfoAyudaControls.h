#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QtGlobal>

// One information link of TVInfoAyuda: the label that leads somewhere and where it leads.
struct TInfoAyudaControls {
    // Not owned: the label belongs to its form.
    QPointer<QLabel> ObjetoLabel;
    // A web address (it holds "HTTP" in any case), or a program path followed by its start
    // arguments, separated by blanks.
    QString Path;
    // Extra text of a library link; empty for program and web links.
    QString Parametros;
    // Given by the host with the link and carried; nothing uses it.
    quintptr HandleTareas = 0;
};
