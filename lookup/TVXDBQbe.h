#pragma once

#include "platform/db/DataSet.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QString>


// The query-by-example button bound to a dataset. The master form's start-up and the rights set
// what it queries, whether it may filter, the date format it writes criteria in and whether it
// upper-cases its statements; the dialog it opens comes with the query-by-example work.
class TVXDBQbe : public SpeedButton {
    Q_OBJECT

public:
    explicit TVXDBQbe(QWidget* parent = nullptr);

    ::DataSet* Dataset() const { return dataset_; }
    void setDataset(::DataSet* value) { dataset_ = value; }
    bool PermiteFiltro() const { return permiteFiltro_; }
    void setPermiteFiltro(bool value) { permiteFiltro_ = value; }
    const QString& FormatoFecha() const { return formatoFecha_; }
    void setFormatoFecha(const QString& value) { formatoFecha_ = value; }
    bool SQLUpperCase() const { return sqlUpperCase_; }
    void setSQLUpperCase(bool value) { sqlUpperCase_ = value; }
    int Tag() const;
    void setTag(int value);

private:
    QPointer<::DataSet> dataset_;
    bool permiteFiltro_ = false;
    QString formatoFecha_;
    bool sqlUpperCase_ = false;
};
