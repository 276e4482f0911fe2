#pragma once

#include "platform/ui/FieldDataLink.h"
#include "platform/ui/SpeedButton.h"

#include <QString>

class DataSource;
class Field;

// The small button beside a date field: a click opens the suite's calendar on the field's date
// (today when it holds none) and writes the chosen date into the field as text. Without a data
// source the button only keeps the chosen date in Fecha, for the host's own click handler.
class TVxFecha : public SpeedButton {
    Q_OBJECT

public:
    explicit TVxFecha(QWidget* parent = nullptr);

    // The last date text chosen or shown; "Unknown" after a cancelled calendar.
    const QString& Fecha() const { return fecha_; }
    void setFecha(const QString& fecha) { fecha_ = fecha; }
    const QString& DatField() const { return dataLink_.fieldName(); }
    void setDatField(const QString& name) { dataLink_.setFieldName(name); }
    ::DataSource* DataSource() const { return dataLink_.dataSource(); }
    void setDataSource(::DataSource* source) { dataLink_.setDataSource(source); }

protected:
    void handleClick() override;

private:
    QString startingDate();
    void writeDate(const QString& date);
    // A data source that shows no such field stops the click with the field's name.
    ::Field& dateField() const;

    FieldDataLink dataLink_;
    QString fecha_;
};
