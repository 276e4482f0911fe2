/*
 * Shows by its glyph whether notes exist and opens them on a click. With FCampo empty the notes
 * belong to the form as a whole; with it set they belong to that field's value in the current
 * record, so the button hooks the dataset's scroll and post events to ask again. Each question
 * goes to a short-lived TFrmNotas, and the answer reaches the button through MostrarGlifo.
 */
#include "services/TVNotas.h"

#include "framework/data/SDCOMConnection.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"
#include "platform/db/Field.h"
#include "platform/ui/Component.h"
#include "platform/ui/Glyphs.h"
#include "services/TFrmNotas.h"

#include <memory>

namespace {

// The notes glyphs are single images: the first cell of the module's bitmap.
QPixmap glifo(const char* recurso)
{
    return Glyphs::cells(Glyphs::bitmap(QString::fromLatin1(recurso)), 2).at(0);
}

// A notes form for one question, owned by the button's owner and freed when the question is done.
std::unique_ptr<TFrmNotas> formaNotas(const QObject* boton)
{
    auto forma = std::make_unique<TFrmNotas>(qobject_cast<QWidget*>(Component::owner(boton)));
    forma->afterConstruction();
    return forma;
}

} // namespace

TVNotas::TVNotas(QWidget* owner) : SpeedButton(owner)
{
    Component::setClassName(this, QStringLiteral("TVNotas"));
    setGlyph(glifo("NOTAS"));
    setNumGlyphs(1);
    setFixedSize(28, 28);
    setFlat(true);
}

void TVNotas::setDataSet(::DataSet* value)
{
    // Binding the same dataset twice would save the button's own handler as the earlier one, and
    // DataSetAfterScroll would then call itself without end.
    if (value == FDataSet)
        return;
    FDataSet = value;
    if (!value)
        return;
    FDataSetAfterScroll = value->afterScroll();
    value->setAfterScroll([this](::DataSet& dataSet) { DataSetAfterScroll(dataSet); });
    FDataSetAfterPost = value->afterPost();
    value->setAfterPost([this](::DataSet& dataSet) { DataSetAfterPost(dataSet); });
}

// Gives the key as the text under which its notes are looked up: an Integer 15 becomes "15", and a
// type without a case gives an empty text.
QString TVNotas::TextoCampo(const Field& Campo)
{
    switch (Campo.dataType()) {
    case FieldType::Smallint:
    case FieldType::Integer:
        return intToStr(Campo.asInteger());
    case FieldType::Float:
        return floatToStr(Campo.asFloat());
    case FieldType::DateTime:
        return dateTimeToStr(Campo.asDateTime());
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
        return Campo.asString();
    default:
        return {};
    }
}

Field* TVNotas::CampoClave() const
{
    return FDataSet ? FDataSet->findField(FCampo) : nullptr;
}

void TVNotas::MostrarGlifo(bool Existen)
{
    setGlyph(glifo(Existen ? "NOTASB" : "NOTAS"));
    update();
}

bool TVNotas::ExistenNotas()
{
    // The three empty texts ask about the notes of the form as a whole, whatever FCampo holds.
    return formaNotas(this)->PExistenNotas(Component::owner(this), FServidor, FUsuario, FForma, QString(), QString(),
                                           QString());
}

void TVNotas::ActualizarGlifoNotas()
{
    MostrarGlifo(ExistenNotas());
}

void TVNotas::handleClick()
{
    SpeedButton::handleClick();
    const std::unique_ptr<TFrmNotas> forma = formaNotas(this);
    // A key field needs a dataset to be read from. The notes form already made is freed as the
    // exception leaves.
    if (!FCampo.isEmpty() && !FDataSet)
        throw Exception(QStringLiteral("La propiedad DataSet no ha sido asiganda."));
    QObject* dueno = Component::owner(this);
    if (FCampo.isEmpty()) {
        forma->PGenerarNotas(dueno, FServidor, FUsuario, FForma, FTituloForma, QString(), QString(), QString());
        MostrarGlifo(forma->PExistenNotas(dueno, FServidor, FUsuario, FForma, QString(), QString(), QString()));
        return;
    }
    Field& clave = FDataSet->fieldByName(FCampo);
    // A null key doesn't stop the click: the notes are opened with an empty value.
    const QString valor = clave.isNull() ? QString() : TextoCampo(clave);
    forma->PGenerarNotas(dueno, FServidor, FUsuario, FForma, FTituloForma, FCampo, clave.displayName(), valor);
    // Asked again once PGenerarNotas returns, so the glyph matches the notes as they stand then.
    MostrarGlifo(forma->PExistenNotas(dueno, FServidor, FUsuario, FForma, FCampo, valor, valor));
}

void TVNotas::DataSetAfterScroll(::DataSet& DataSet)
{
    // The handler the dataset had before runs first, so what it changes is in place when the key
    // is read.
    if (FDataSetAfterScroll)
        FDataSetAfterScroll(DataSet);
    RevisarRegistro();
}

void TVNotas::DataSetAfterPost(::DataSet& DataSet)
{
    if (FDataSetAfterPost)
        FDataSetAfterPost(DataSet);
    RevisarRegistro();
}

// A record whose key is null leaves the glyph as it was.
void TVNotas::RevisarRegistro()
{
    const Field* clave = CampoClave();
    // CampoClave gives null without a dataset or a matching field, and then no question is asked.
    if (!clave || clave->isNull())
        return;
    const QString valor = TextoCampo(*clave);
    MostrarGlifo(formaNotas(this)->PExistenNotas(Component::owner(this), FServidor, FUsuario, FForma, FCampo, valor,
                                                 valor));
}
