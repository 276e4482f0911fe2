#pragma once

#include <QByteArray>
#include <QHash>

// The statements one PostgreSQL connection has prepared, by their text and parameter types, so that
// a statement the server runs again is neither parsed nor planned again by the engine. A text is
// prepared the second time it comes: preparing takes a trip of its own, which a text sent once (one
// with its values written in) would never win back. The engine keeps a prepared statement for the
// session whatever its transactions do. At most Capacity texts are known: when full, those seen
// only once are forgotten, and once the prepared ones fill it new texts run unnamed.
class PgStatements {
public:
    static constexpr qsizetype Capacity = 256;

    // How to run a statement: unnamed, prepared under name first, or by the name it was prepared as.
    enum class Use { Unnamed, Prepare, Prepared };
    struct Plan {
        Use use = Use::Unnamed;
        QByteArray name;
    };

    // key: the statement's text and its parameter types, as key() makes it.
    Plan plan(const QByteArray& key);
    // Called once the engine has prepared the statement under the name plan() gave.
    void prepared(const QByteArray& key, const QByteArray& name) { names_.insert(key, name); }

    static QByteArray key(const QByteArray& text, int count, const unsigned int* types);

private:
    void forgetSeenOnce();

    // Empty for a text seen once and not prepared.
    QHash<QByteArray, QByteArray> names_;
    quint64 lastName_ = 0;
};
