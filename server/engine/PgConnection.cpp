/*
 * Runs statements on one PostgreSQL connection through libpq and turns the text it returns into Qt
 * values or packed rows. A statement's "?" marks become $1, $2 and so on, its values become
 * libpq's parallel arrays, and it goes out either under a prepared name or as plain text. Results
 * come back whole through run, or row by row through query. The connection carries one exchange at
 * a time, so an answer left pending by controlLater is read before anything else is sent, and
 * results are drained before a failure is thrown.
 */
#include "server/engine/PgConnection.h"

#include "platform/core/Exceptions.h"
#include "platform/packet/ReadWait.h"
#include "platform/packet/RowWriter.h"
#include "server/engine/ClientPeer.h"
#include "server/engine/EngineMessages.h"
#include "server/engine/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cmath>
#include <libpq-fe.h>
#include <poll.h>
#include <vector>

namespace {

// Type identifiers of the built-in types, as pg_type numbers them.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

// The longest a watched wait goes without looking whether the client is still there.
constexpr int peerPollMs = 200;

// Must agree with valueOf type by type, because a null cell takes its type from here and a filled
// one from there. Types not listed are texts.
QMetaType metaTypeOf(Oid type)
{
    switch (type) {
    case BoolOid: return QMetaType::fromType<bool>();
    case ByteaOid: return QMetaType::fromType<QByteArray>();
    case Int8Oid: return QMetaType::fromType<qlonglong>();
    case Int2Oid:
    case Int4Oid: return QMetaType::fromType<int>();
    case Float4Oid:
    case Float8Oid:
    case NumericOid: return QMetaType::fromType<double>();
    case DateOid: return QMetaType::fromType<QDate>();
    case TimeOid: return QMetaType::fromType<QTime>();
    case TimestampOid:
    case TimestampTzOid: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

// Values arrive as text, in the ISO date style the connection asks for.
QVariant valueOf(const char* text, int length, Oid type)
{
    // Wraps libpq's buffer without copying it, so it must not outlive the result. The values
    // returned below own their data.
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    switch (type) {
    case BoolOid: return bytes == "t";
    case ByteaOid: {
        // libpq allocates the decoded bytes, so they are copied into the value and then freed with
        // libpq's own function.
        size_t size = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        QByteArray value(reinterpret_cast<const char*>(raw), qsizetype(size));
        PQfreemem(raw);
        return value;
    }
    case Int8Oid: return bytes.toLongLong();
    case Int2Oid:
    case Int4Oid: return bytes.toInt();
    case Float4Oid:
    case Float8Oid:
    case NumericOid: return bytes.toDouble();
    case DateOid: return QDate::fromString(QString::fromLatin1(bytes.left(10)), Qt::ISODate);
    case TimeOid: return QTime::fromString(QString::fromLatin1(bytes.left(8)), Qt::ISODate);
    case TimestampOid:
    case TimestampTzOid:
        // Cut by position: "2024-03-05 14:30:00.25+01" gives the date from characters 0 to 9 and
        // the time from 11 to 18, without the fraction or the offset.
        return QDateTime(QDate::fromString(QString::fromLatin1(bytes.left(10)), Qt::ISODate),
                         QTime::fromString(QString::fromLatin1(bytes.mid(11, 8)), Qt::ISODate));
    default: return QString::fromUtf8(bytes);
    }
}

QVariant cellOf(const PGresult* result, int row, int column)
{
    // A null still carries its column's type, as an invalid QVariant would not.
    if (PQgetisnull(result, row, column))
        return QVariant(metaTypeOf(PQftype(result, column)));
    return valueOf(PQgetvalue(result, row, column), PQgetlength(result, row, column), PQftype(result, column));
}

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::WideString || type == FieldType::Memo;
}

// The common cases straight from libpq's text; false for what valueOf must convert. Dates keep the
// first 19 characters, as valueOf reads them.
bool writeDirect(RowWriter& writer, int column, const char* text, int length, Oid type)
{
    // The target field decides together with the engine's type. False is returned before anything
    // is written, so the caller can convert the cell the slower way.
    const FieldType field = writer.format().columnType(column);
    switch (type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid: {
        qint64 value = 0;
        // The number must use up the whole text. A variable-size field takes no integer directly.
        if (RecordFormat::isVariableSize(field) || std::from_chars(text, text + length, value).ptr != text + length)
            return false;
        if (field != FieldType::Boolean && field != FieldType::Smallint && field != FieldType::Integer
            && field != FieldType::Largeint && field != FieldType::Float && field != FieldType::Currency)
            return false;
        writer.setInteger(column, value);
        return true;
    }
    case Float4Oid:
    case Float8Oid:
    case NumericOid: {
        double value = 0;
        // NaN and the infinities parse as numbers, but are left to the general conversion.
        if ((field != FieldType::Float && field != FieldType::Currency)
            || std::from_chars(text, text + length, value).ptr != text + length || !std::isfinite(value))
            return false;
        writer.setNumber(column, value);
        return true;
    }
    case DateOid:
    case TimestampOid:
    case TimestampTzOid: {
        DateTime date;
        // A timestamp is cut to "YYYY-MM-DD HH:MM:SS", 19 characters, and a plain date has 10 and
        // is used whole.
        if ((field != FieldType::Date && field != FieldType::DateTime)
            || !SqlValue::tryIsoText(text, length < 19 ? length : 19, date))
            return false;
        writer.setDate(column, date.toDouble());
        return true;
    }
    case BoolOid:
    case ByteaOid:
    case TimeOid:
        return false;
    default:
        // The bytes pass as they came, in UTF-8, the encoding the connection asks for.
        if (isText(field)) {
            writer.setText(column, text, length);
            return true;
        }
        if (field != FieldType::FixedChar)
            return false;
        // Fixed-width texts reach clients without the blanks that pad them.
        while (length > 0 && text[length - 1] == ' ')
            --length;
        writer.setText(column, text, length);
        return true;
    }
}

void writeRowOf(RowWriter& writer, const PGresult* result, int row)
{
    // A null cell is not written at all, so the writer's untouched column has to stand for null.
    for (int column = 0; column < PQnfields(result); ++column) {
        if (PQgetisnull(result, row, column))
            continue;
        if (!writeDirect(writer, column, PQgetvalue(result, row, column), PQgetlength(result, row, column),
                         PQftype(result, column)))
            writer.setValue(column, SqlValue::fromResult(cellOf(result, row, column), writer.format().columnType(column)));
    }
}

QString errorOf(const PGresult* result)
{
    // Errors that libpq raises itself carry no SQLSTATE or primary message, and then the result's
    // whole error text is used.
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return EngineMessages::fromPostgres(QString::fromLatin1(state ? state : ""),
                                        QString::fromUtf8(message ? message : PQresultErrorMessage(result)).trimmed());
}

// The server writes its placeholders as "?", as Qt's drivers take them; libpq numbers them. Quoted
// texts, quoted names and comments keep theirs.
QByteArray numberedPlaceholders(const QString& text)
{
    // "A = ? AND B = '?'" becomes "A = $1 AND B = '?'".
    QString numbered;
    numbered.reserve(text.size() + 16);
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote needs no case of its own: 'it''s' is copied as two quoted stretches,
            // one after the other. Without a closing quote the rest of the text is copied
            // unchanged.
            const qsizetype end = text.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? text.size() - 1 : end;
            numbered += QStringView(text).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            // The comment is copied up to and including its line break, and numbering goes on from
            // the next line.
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? text.size() - 1 : end;
            numbered += QStringView(text).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'?') {
            numbered += u'$' + QString::number(++count);
        } else {
            numbered += c;
        }
    }
    return numbered.toUtf8();
}

class PgCursor : public SqlCursor {
public:
    // Takes ownership of the result, which holds all the rows already.
    explicit PgCursor(PGresult* result) : result_(result), rows_(PQntuples(result)) {}
    ~PgCursor() override { PQclear(result_); }

    int columnCount() const override { return PQnfields(result_); }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(result_, column)); }
    QMetaType columnType(int column) const override { return metaTypeOf(PQftype(result_, column)); }
    // The cursor starts before the first row, so next must return true before a value is read.
    bool next() override { return ++row_ < rows_; }
    QVariant value(int column) const override { return cellOf(result_, row_, column); }
    void writeRow(RowWriter& writer) const override { writeRowOf(writer, result_, row_); }
    // The count is an empty text for commands that report none, which converts to 0.
    int rowsAffected() const override { return QByteArray(PQcmdTuples(result_)).toInt(); }
    QString command() const override
    {
        // "INSERT 0 1", "UPDATE 3", "ALTER ROLE": the words before the counts.
        QStringList words = QString::fromLatin1(PQcmdStatus(result_)).split(u' ', Qt::SkipEmptyParts);
        // The split drops empty parts, so front() always has a character to look at. "INSERT 0 1"
        // loses both numbers and leaves "INSERT".
        while (!words.isEmpty() && words.last().front().isDigit())
            words.removeLast();
        return words.join(u' ');
    }

private:
    PGresult* result_;
    int rows_;
    int row_ = -1;
};

// The parameter values of one statement in the forms libpq takes.
class Parameters {
public:
    // Type 0 leaves the choice of type to the engine. In the format, 0 means text and 1 means
    // binary.
    explicit Parameters(const QVariantList& values)
    {
        for (const QVariant& value : values) {
            if (value.isNull()) {
                add(0, QByteArray(), 0, true);
                continue;
            }
            switch (value.typeId()) {
            // Bytes travel in binary, so they need no escaping and their length counts. For the
            // text forms libpq goes by the terminating zero.
            case QMetaType::QByteArray: add(ByteaOid, value.toByteArray(), 1, false); break;
            case QMetaType::Int:
            // The integer types share one type, so a statement called with an int and then a long
            // long keeps the same signature.
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong: add(Int8Oid, QByteArray::number(value.toLongLong()), 0, false); break;
            // 17 significant digits are enough for a double to read back as the same double.
            case QMetaType::Double: add(Float8Oid, QByteArray::number(value.toDouble(), 'g', 17), 0, false); break;
            // Texts go untyped, as quoted literals do: the engine reads them after their place.
            default: add(0, value.toString().toUtf8(), 0, false); break;
            }
        }
        // Pointers are gathered once data_ has stopped growing. A null goes as a null pointer,
        // which sets it apart from an empty text, whose pointer is valid.
        for (size_t i = 0; i < data_.size(); ++i)
            pointers_.push_back(nulls_[i] ? nullptr : data_[i].constData());
    }

    int count() const { return int(types_.size()); }
    const Oid* types() const { return types_.data(); }
    const char* const* values() const { return pointers_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    void add(Oid type, QByteArray data, int format, bool null)
    {
        types_.push_back(type);
        lengths_.push_back(int(data.size()));
        formats_.push_back(format);
        nulls_.push_back(null);
        data_.push_back(std::move(data));
    }

    // Parallel vectors with one entry per parameter, in statement order. The pointers lead into
    // data_, so this object must live until the send returns.
    std::vector<Oid> types_;
    std::vector<QByteArray> data_;
    std::vector<bool> nulls_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<const char*> pointers_;
};

} // namespace

PgConnection::PgConnection(const DatabaseUrl& url, const QString& user, const QString& options, bool watched)
    : watched_(watched)
{
    // Named variables keep the bytes alive while libpq reads the pointers taken from them.
    const QByteArray host = url.host.toUtf8();
    const QByteArray port = QByteArray::number(url.port);
    const QByteArray role = user.toUtf8();
    const QByteArray database = url.database.toUtf8();
    // The ISO date style is a need, not a taste: valueOf and writeDirect cut dates by position.
    const QByteArray settings = (QStringLiteral("-c DateStyle=ISO,YMD ") + options).toUtf8();
    // Any connect option in the address asks for a verified TLS connection. Without one, the null
    // in place of "sslmode" ends the keyword list early.
    const bool verify = !url.connectOptions().isEmpty();
    const char* keywords[] = {"host", "port", "user", "dbname", "options", "client_encoding", "application_name",
                              verify ? "sslmode" : nullptr, nullptr};
    const char* values[] = {host.constData(), port.constData(), role.constData(), database.constData(),
                            settings.constData(), "UTF8", "vorlix-appserver", verify ? "verify-full" : nullptr, nullptr};
    // The final 0 makes libpq take the database name literally, not as a connection string to
    // expand.
    connection_ = PQconnectdbParams(keywords, values, 0);
    // libpq hands back an object even when connecting fails. The reason is read before that object
    // is freed, and it is freed here because the destructor does not run when a constructor
    // throws.
    if (PQstatus(connection_) != CONNECTION_OK) {
        const QString reason = QString::fromUtf8(PQerrorMessage(connection_)).trimmed();
        PQfinish(connection_);
        connection_ = nullptr;
        throw EOleError(QStringLiteral("No se puede abrir la base de datos %1 como %2: %3").arg(url.describe(), user, reason));
    }
}

PgConnection::~PgConnection()
{
    if (connection_)
        PQfinish(connection_);
}

int PgConnection::backendPid() const
{
    return PQbackendPID(connection_);
}

bool PgConnection::isIdle()
{
    // A pending answer is read first, since the transaction's state is unknown until then. Its
    // failure is swallowed and reported as not idle, and so is an open or failed transaction.
    try {
        settle();
    } catch (const Exception&) {
        return false;
    }
    return PQstatus(connection_) == CONNECTION_OK && PQtransactionStatus(connection_) == PQTRANS_IDLE;
}

void PgConnection::spinForResult()
{
    // A broken connection ends the spin too: PQgetResult then reports it.
    ReadWait::spin([this] { return !PQisBusy(connection_) || !PQconsumeInput(connection_) || !PQisBusy(connection_); });
}

PGresult* PgConnection::nextResult()
{
    spinForResult();
    return PQgetResult(connection_);
}

PGresult* PgConnection::lastResult()
{
    // libpq accepts no new command until it has returned null, so results are read to the end and
    // the last one kept. The caller owns it, and null means there was none.
    PGresult* last = nullptr;
    while (PGresult* next = nextResult()) {
        PQclear(last);
        last = next;
        // A COPY's result stays until the COPY ends; the caller ends it.
        const ExecStatusType status = PQresultStatus(next);
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH)
            break;
    }
    return last;
}

void PgConnection::waitForResult()
{
    spinForResult();
    while (PQisBusy(connection_)) {
        // The timeout brings the loop round even when the engine sends nothing, so a departed
        // client is noticed during a long statement.
        pollfd ready{PQsocket(connection_), POLLIN, 0};
        ::poll(&ready, 1, peerPollMs);
        // The connection failed, and the PQgetResult that follows will report it.
        if (!PQconsumeInput(connection_))
            return;
        // The cancel is asked for once. The loop then keeps waiting, because the engine still
        // answers the cancelled statement, and the flag lets fail give the true reason.
        if (!cancelledForPeer_ && ClientPeer::current().hasLeft()) {
            cancelledForPeer_ = true;
            char reason[256];
            PGcancel* cancel = PQgetCancel(connection_);
            PQcancel(cancel, reason, int(sizeof reason));
            PQfreeCancel(cancel);
        }
    }
}

// Returns the name to run the statement under, preparing it first when the plan asks for that. An
// empty name tells send to pass the text itself.
QByteArray PgConnection::nameFor(const QByteArray& text, int count, const Oid* types)
{
    // The parameter types are part of the key, since a prepared statement is fixed to the types it
    // was prepared with.
    const QByteArray key = PgStatements::key(text, count, types);
    const PgStatements::Plan plan = statements_.plan(key);
    if (plan.use == PgStatements::Use::Prepare) {
        PGresult* result = PQsendPrepare(connection_, plan.name.constData(), text.constData(), count, types) ? lastResult() : nullptr;
        if (!result || PQresultStatus(result) != PGRES_COMMAND_OK)
            fail(result);
        PQclear(result);
        // Recorded after the engine has accepted it. A refused preparation throws above, so its
        // name is never taken for a usable one.
        statements_.prepared(key, plan.name);
    }
    return plan.name;
}

bool PgConnection::send(const PreparedSql& sql)
{
    // Must come before the preparation and the send, because libpq refuses a command while an
    // earlier answer is unread.
    settle();
    const Parameters parameters(sql.values);
    const QByteArray text = numberedPlaceholders(sql.text);
    // Cleared for each statement, so that an earlier cancellation does not colour this one's
    // error.
    cancelledForPeer_ = false;
    const QByteArray name = nameFor(text, parameters.count(), parameters.types());
    // The prepared form passes no types, as they were settled when it was prepared. The last 0
    // asks for results as text, the form valueOf and writeDirect read.
    const int sent = name.isEmpty()
        ? PQsendQueryParams(connection_, text.constData(), parameters.count(), parameters.types(), parameters.values(),
                            parameters.lengths(), parameters.formats(), 0)
        : PQsendQueryPrepared(connection_, name.constData(), parameters.count(), parameters.values(),
                              parameters.lengths(), parameters.formats(), 0);
    return sent == 1;
}

PGresult* PgConnection::execute(const PreparedSql& sql)
{
    // Null tells run that nothing was sent, and run reports it as a lost connection.
    if (!send(sql))
        return nullptr;
    // A watched statement waits where it sees its client leave; libpq waits for the others.
    if (watched_)
        waitForResult();
    return lastResult();
}

void PgConnection::fail(PGresult* result)
{
    // Takes ownership of the result and always throws. Null means that libpq had no result to
    // give, so the connection's own message is used.
    if (!result)
        throw EOleError(QStringLiteral("Se perdió la conexión con la base de datos: %1")
                            .arg(QString::fromUtf8(PQerrorMessage(connection_)).trimmed()));
    // The message is built before the result is freed, since it is read out of it.
    const QString message = cancelledForPeer_ ? QStringLiteral("El cliente cerró la conexión: la sentencia se canceló")
                                              : errorOf(result);
    PQclear(result);
    throw EOleError(message);
}

std::unique_ptr<SqlCursor> PgConnection::run(const PreparedSql& sql)
{
    PGresult* result = execute(sql);
    // A missing result counts as a fatal error, so one test below covers both.
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
        // The COPY is ended before throwing, or the connection would stay in COPY mode and refuse
        // the next statement.
        PQclear(result);
        endCopy();
        throw EOleError(QStringLiteral("COPY no está permitido desde el cliente"));
    }
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result);
    // From here the cursor owns the result and frees it.
    return std::make_unique<PgCursor>(result);
}

void PgConnection::control(const QString& statements)
{
    settle();
    // Goes as a simple query, which may hold several statements. An error stops the rest of them,
    // so the last result tells whether the whole text went through.
    PGresult* result = PQsendQuery(connection_, statements.toUtf8().constData()) ? lastResult() : nullptr;
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result);
    PQclear(result);
}

void PgConnection::controlLater(const QString& statements)
{
    // Sends without waiting for the answer, which saves a round trip. A failure of these
    // statements shows at the next settle, and so in whatever call comes next.
    settle();
    if (!PQsendQuery(connection_, statements.toUtf8().constData()))
        fail(nullptr);
    answerPending_ = true;
}

// Every result is read, so that the connection serves the next statement even after a failure.
void PgConnection::settle()
{
    // The flag is lowered before reading, so a failure thrown below is reported once and the next
    // call does not wait for an answer already read.
    if (!std::exchange(answerPending_, false))
        return;
    // The first failure is kept for the message and the other results are freed as they are read.
    PGresult* failed = nullptr;
    while (PGresult* result = nextResult()) {
        const ExecStatusType status = PQresultStatus(result);
        if (!failed && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            failed = result;
        else
            PQclear(result);
    }
    // If the connection broke without a failed result, fail gets null and reports the loss.
    if (failed || PQstatus(connection_) != CONNECTION_OK)
        fail(failed);
}

void PgConnection::endCopy()
{
    // Nothing is sent for a COPY FROM, and whatever a COPY TO sends is dropped.
    PQputCopyEnd(connection_, "COPY no está permitido desde el cliente");
    char* data = nullptr;
    // A positive return is the length of a row in a buffer the caller must free. Zero or less ends
    // the loop, whether the data ran out or failed.
    while (PQgetCopyData(connection_, &data, 0) > 0)
        PQfreemem(data);
    while (PGresult* rest = PQgetResult(connection_))
        PQclear(rest);
}

void PgConnection::abandon()
{
    // Cancels first, so that the drain below need not read all the rows still to come. Errors are
    // dropped, because a cursor's destructor calls this.
    char reason[256];
    PGcancel* cancel = PQgetCancel(connection_);
    PQcancel(cancel, reason, int(sizeof reason));
    PQfreeCancel(cancel);
    while (PGresult* rest = PQgetResult(connection_))
        PQclear(rest);
}

// The rows of a query in single-row mode: the first result is waited for at once, since it carries
// the columns the caller describes before reading any row.
class PgRowCursor : public SqlCursor {
public:
    // The cursor uses the connection until its rows end or it is destroyed, so no other statement
    // may be sent meanwhile.
    explicit PgRowCursor(PgConnection& connection) : connection_(connection) { pending_ = take(); }
    ~PgRowCursor() override
    {
        // Either pointer may be null, which PQclear accepts. If rows remain, the query is
        // cancelled and drained to free the connection.
        PQclear(current_);
        PQclear(pending_);
        if (!finished_)
            connection_.abandon();
    }

    int columnCount() const override { return PQnfields(described()); }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(described(), column)); }
    QMetaType columnType(int column) const override { return metaTypeOf(PQftype(described(), column)); }
    bool next() override
    {
        // Frees the row just left, so values are read from the current row before moving on.
        PQclear(std::exchange(current_, nullptr));
        // The result fetched by the constructor is used first, then new ones are taken. Once
        // finished, further calls give null and return false.
        current_ = pending_ ? std::exchange(pending_, nullptr) : (finished_ ? nullptr : take());
        // The closing result carries the columns but no row, so it ends the loop while the columns
        // can still be described.
        return current_ && PQresultStatus(current_) == PGRES_SINGLE_TUPLE;
    }
    QVariant value(int column) const override { return cellOf(current_, 0, column); }
    void writeRow(RowWriter& writer) const override { writeRowOf(writer, current_, 0); }
    int rowsAffected() const override { return 0; }

private:
    // Before the first next the columns come from the pending result, afterwards from the current
    // one.
    const PGresult* described() const { return pending_ ? pending_ : current_; }

    // The next result: a row, or the end of the rows, after which the connection is drained.
    PGresult* take()
    {
        // Waits watching for the client whatever watched_ says, unlike execute.
        connection_.waitForResult();
        PGresult* result = PQgetResult(connection_.connection_);
        const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status == PGRES_SINGLE_TUPLE)
            return result;
        // The rest is read before a possible throw, so the connection is free again, and finished_
        // is set so that the destructor does not cancel a query that has ended.
        while (PGresult* rest = connection_.nextResult())
            PQclear(rest);
        finished_ = true;
        if (status != PGRES_TUPLES_OK)
            connection_.fail(result);
        // For a query without rows this is the first result, and it still describes the columns.
        return result;
    }

    PgConnection& connection_;
    PGresult* pending_ = nullptr;
    PGresult* current_ = nullptr;
    bool finished_ = false;
};

std::unique_ptr<SqlCursor> PgConnection::query(const PreparedSql& sql, qint64 rowLimit)
{
    // The client's text stands alone on its lines, so that neither a comment nor a quote of its own
    // can reach the frame; whatever it does, what leaves is the frame's columns, each row checked.
    const PreparedSql framed{QStringLiteral("SELECT vx_fila.* FROM (\n%1\n) AS vx_fila WHERE public.vx_fila_admitida("
                                            "pg_column_size(vx_fila.*), %2)")
                                 .arg(sql.text)
                                 .arg(rowLimit),
                             sql.values};
    // Single-row mode must be chosen right after sending and before any result is read. Without it
    // libpq would gather the whole result in memory first.
    if (!send(framed) || !PQsetSingleRowMode(connection_))
        fail(PQgetResult(connection_));
    return std::make_unique<PgRowCursor>(*this);
}
