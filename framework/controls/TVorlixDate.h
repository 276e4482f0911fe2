#pragma once

#include "platform/ui/Form.h"

#include <QString>

class MonthCalendar;
class QLabel;
class QPushButton;
class SpeedButton;

// The suite's calendar: a small borderless window with rounded corners showing one month. GetDate
// opens it on a date text and answers the date chosen, or "Unknown" when it was not accepted.
class TVorlixDate : public Form {
    Q_OBJECT

public:
    static inline const QString unknownDate = QStringLiteral("Unknown");

    explicit TVorlixDate(QObject* owner = nullptr);

    // A text that does not read as a date opens the calendar on today.
    QString GetDate(const QString& date);

private:
    void FormCreate();
    void FormShow();
    void MnthClndrVorlixDblClick();
    void roundCorners(int ellipseWidth, int ellipseHeight);
    void styleCalendar();

    QLabel* ImgFondo;
    SpeedButton* SpdBttnCerrar;
    MonthCalendar* MnthClndrVorlix;
    QPushButton* BtnAceptar;
    QString date_;
};
