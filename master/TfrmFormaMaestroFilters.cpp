#include "master/TfrmFormaMaestro.h"

#include "framework/data/SClientDataSet.h"
#include "lookup/QbeStatement.h"
#include "platform/core/Text.h"

void TfrmFormaMaestro::SepararFromWhere(QString& Alias) const
{
    Alias.clear();
    const auto* maestro = qobject_cast<const SClientDataSet*>(DatasetMaestro());
    if (!maestro)
        return;
    // The FROM part ends at the statement's own WHERE or ORDER BY, not at one of a sub-select.
    const QString from = Text::upperCase(QbeStatement::parteFrom(maestro->commandText()).mid(4));
    const QString tabla = Text::upperCase(maestro->SMainTable());
    for (const QString& item : Text::trim(from).split(u',')) {
        const QString parte = Text::trim(item);
        if (parte.contains(tabla) && parte.contains(u' ')) {
            Alias = Text::trim(parte.mid(parte.indexOf(u' ')));
            return;
        }
    }
}

void TfrmFormaMaestro::HallarVariyValor(QString& Text, bool& More, QString& Value, QString& Variable)
{
    const QString resto = Text::copy(Text, Text::pos(QStringLiteral("AND"), Text::upperCase(Text)) + 3, Text.size());
    const int siguiente = Text::pos(QStringLiteral("AND"), Text::upperCase(resto));
    QString condicion = resto;
    if (siguiente == 0) {
        More = false;
    } else {
        condicion = Text::copy(resto, 1, siguiente - 1);
        Text = Text::copy(resto, siguiente, resto.size());
    }
    condicion.remove(u' ');
    const qsizetype igual = condicion.indexOf(u'=');
    Variable = igual < 0 ? QString() : condicion.left(igual);
    Value = condicion.mid(igual + 1);
    for (const QString& marca : {QStringLiteral("UPPER"), QStringLiteral("("), QStringLiteral(")")}) {
        Variable.remove(marca, Qt::CaseInsensitive);
        Value.remove(marca, Qt::CaseInsensitive);
    }
    Value.remove(u'\'');
}
