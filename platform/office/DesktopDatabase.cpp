/*
 * Wraps one SQLite connection and the transaction that spans its use. The constructor creates the
 * file and begins the transaction, execSQL() and statements prepared on handle() write within it,
 * and close() commits. Errors are raised through fail(), which reads the connection's last message
 * and so must run before another call replaces it. close() leaves a null handle, which makes a
 * second close(), such as the destructor's, do nothing.
 */
#include "platform/office/DesktopDatabase.h"

#include "platform/core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

DesktopDatabase::DesktopDatabase(const QString& fileName) : fileName_(fileName)
{
    // The open flags below would accept an existing file, so it has to be ruled out first.
    if (QFileInfo::exists(fileName))
        throw EInOutError(QStringLiteral("La base de datos %1 ya existe.").arg(QDir::toNativeSeparators(fileName)));
    if (sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite can return a handle even when opening fails; it carries the message and still has
        // to be closed.
        const QString reason = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("sin memoria");
        sqlite3_close(db_);
        db_ = nullptr;
        throw EInOutError(QStringLiteral("No se pudo crear la base de datos %1: %2")
                              .arg(QDir::toNativeSeparators(fileName), reason));
    }
    // One transaction for the whole export, ended by close(): rows posted one by one would each
    // wait for the disk.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
}

DesktopDatabase::~DesktopDatabase()
{
    try {
        close();
    } catch (const Exception&) {
        // Closing at the end of a failed export must not hide that failure.
    }
}

void DesktopDatabase::execSQL(const QString& statement)
{
    const QByteArray text = statement.toUtf8();
    sqlite3_stmt* prepared = nullptr;
    const char* rest = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &prepared, &rest) != SQLITE_OK)
        fail(QStringLiteral("preparar la sentencia"));
    // rest points just past the first statement. "A; B" leaves " B", so nothing is run and the
    // call raises, while a final semicolon belongs to the first statement.
    const bool single = QByteArray(rest).trimmed().isEmpty();
    // Blank text compiles to a null statement and counts as done. A statement that returns rows is
    // stepped once only.
    const int result = prepared && single ? sqlite3_step(prepared) : SQLITE_DONE;
    sqlite3_finalize(prepared);
    if (!single)
        throw EDatabaseError(QStringLiteral("La base de datos de escritorio ejecuta una sola sentencia a la vez."));
    if (result != SQLITE_DONE && result != SQLITE_ROW)
        fail(QStringLiteral("ejecutar la sentencia"));
}

void DesktopDatabase::close()
{
    if (!db_)
        return;
    // With autocommit on, no transaction is open and a COMMIT would fail.
    const bool committed = sqlite3_get_autocommit(db_) || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Copied now because the message belongs to the connection closed next.
    const QString reason = committed ? QString() : QString::fromUtf8(sqlite3_errmsg(db_));
    // Unlike sqlite3_close, this accepts statements not yet finalized, such as that of an open
    // DesktopQuery; the connection is then released with the last of them.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    if (!committed)
        throw EDatabaseError(QStringLiteral("No se pudo guardar la base de datos %1: %2")
                                 .arg(QDir::toNativeSeparators(fileName_), reason));
}

void DesktopDatabase::fail(const QString& doing) const
{
    throw EDatabaseError(QStringLiteral("No se pudo %1 en la base de datos %2: %3")
                             .arg(doing, QDir::toNativeSeparators(fileName_), QString::fromUtf8(sqlite3_errmsg(db_))));
}
