#pragma once

#include "platform/ui/Form.h"
#include "ui_TFrmFecha.h"

#include <QPointer>

class QKeyEvent;

// The dialog that asks the raise date of a salary update: a date typed in the process's short
// format, or chosen in the calendar.
class TFrmFecha : public Form, public Ui::TFrmFecha {
    Q_OBJECT

public:
    explicit TFrmFecha(QWidget* parent = nullptr);

    void FormShow(QObject* Sender);
    // False when the key is discarded: only digits, the date separator and the bell, backspace,
    // tab and carriage-return characters are typed.
    bool EdtFecAumKeyPress(const QKeyEvent& Key) const;
    void EdtFecAumExit(QObject* Sender);
    void VxFecAumClick(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Created by the load export and freed by the unload export.
extern QPointer<TFrmFecha> FrmFecha;
