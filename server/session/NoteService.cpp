/*
 * Answers a form's next note number and a user's mailbox data with one query each, trimming and
 * upper-casing the key to match the UPPER(RTRIM(...)) around the column.
 */
#include "server/session/NoteService.h"

#include "server/engine/Engine.h"

NoteService::NoteService(Engine& engine) : engine_(engine) {}

int NoteService::nextNumber(const QString& form)
{
    const auto rows = engine_.select(QStringLiteral("SELECT MAX(RMT_NOTA) FROM GN_NOTAS WHERE UPPER(RTRIM(FOR_NOTA)) = :P_FOR_NOTA"),
                                     {form.trimmed().toUpper()});
    // MAX over no rows still yields one row holding null, hence the isNull test; a highest number
    // of 41 gives 42.
    return rows.empty() || rows.front()[0].isNull() ? 1 : rows.front()[0].toInt() + 1;
}

Variant NoteService::mailbox(const QString& user)
{
    const auto rows = engine_.select(QStringLiteral("SELECT NOM_USUA, USU_MBOX, PAS_MBOX FROM GN_USUAR "
                                                    "WHERE UPPER(RTRIM(COD_USUA)) = :P_COD_USUA"),
                                     {user.trimmed().toUpper()});
    // Filled beforehand so that the array has three elements even when no row matches.
    std::vector<Variant> values(3, QString());
    if (!rows.empty())
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = varToStr(rows.front()[i]).trimmed();
    return Variant::arrayOf(std::move(values));
}
