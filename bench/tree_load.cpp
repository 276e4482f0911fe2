// Loads an organisation tree of 5 000 nodes on 7 levels into the level picker, as switching its
// search on does (one query per level through the server library loaded into this process, each
// node linked to its parent), and compares with building the same QStandardItemModel directly from
// the same rows read through sqlite3's C interface, in the same run.

#include "BenchRounds.h"
#include "BenchServer.h"

#include "framework/data/SDCOMConnection.h"
#include "lookup/TFrmGnArbol.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Glyphs.h"
#include "server/engine/Engine.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHash>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <array>
#include <cstdio>
#include <sqlite3.h>

namespace {

// The levels add up to 5000: 5, 30, 155, 755, 1955, 3455 and 5000 nodes as each one is added.
constexpr std::array<int, 7> NodesPerLevel{5, 25, 125, 600, 1200, 1500, 1545};
constexpr int Runs = 7;
constexpr double TargetRatio = 2.0;
// buildReference reads the columns by position: 0 identifier, 1 parent, 3 code and 5 name, so the
// list may not be reordered without changing it too. The single parameter is the level.
const char* const LevelStatement =
    "SELECT A.RMT_ANIV, A.RMT_ANTE, A.NUM_NIVE, A.COD_NIVE, A.IDE_NIVE, N.NOM_NIVE FROM GN_ANIVE A, GN_NIVEL N "
    "WHERE A.COD_EMPR = N.COD_EMPR AND A.COD_ARBO = N.COD_ARBO AND A.IDE_ARBO = N.IDE_ARBO AND A.NUM_NIVE = N.NUM_NIVE "
    "AND A.COD_NIVE = N.COD_NIVE AND A.IDE_NIVE = N.IDE_NIVE AND A.COD_EMPR = 1 AND A.COD_ARBO = 1 AND A.IDE_ARBO = 'BI' "
    "AND A.NUM_NIVE = ? ORDER BY A.RMT_ANTE, A.NUM_NIVE, A.RMT_ANIV";

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "tree_load: %s\n", qPrintable(message));
    std::exit(1);
}

// Takes the results of sqlite3_step as well, where SQLITE_DONE and SQLITE_ROW mean success. The
// message comes from the connection, so it must be read before another call replaces it.
void check(sqlite3* db, int result)
{
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        fail(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The demo data with its tree of company 1 replaced by one of 5 000 nodes: each node of a level
// hangs from a node of the level above, chosen by a fixed sequence.
void prepareDatabase(const QString& path)
{
    Engine engine(path);
    BenchServer::seed(engine);
    sqlite3* db = nullptr;
    check(db, sqlite3_open(path.toUtf8().constData(), &db));
    // The transaction opened here stays open until the COMMIT at the end, so the deletions and the
    // 10000 insertions are written together.
    check(db, sqlite3_exec(db, "BEGIN; DELETE FROM GN_ANIVE WHERE COD_EMPR = 1; DELETE FROM GN_NIVEL WHERE COD_EMPR = 1",
                           nullptr, nullptr, nullptr));
    sqlite3_stmt* node = nullptr;
    sqlite3_stmt* name = nullptr;
    check(db, sqlite3_prepare_v2(db, "INSERT INTO GN_ANIVE (COD_EMPR, COD_ARBO, IDE_ARBO, RMT_ANIV, RMT_ANTE, NUM_NIVE, "
                                     "COD_NIVE, IDE_NIVE) VALUES (1, 1, 'BI', ?, ?, ?, ?, 'BI')",
                                 -1, &node, nullptr));
    check(db, sqlite3_prepare_v2(db, "INSERT INTO GN_NIVEL (COD_EMPR, COD_ARBO, IDE_ARBO, NUM_NIVE, COD_NIVE, IDE_NIVE, "
                                     "NOM_NIVE) VALUES (1, 1, 'BI', ?, ?, 'BI', ?)",
                                 -1, &name, nullptr));
    // Numbering runs on through the levels: level 1 holds 1 to 5, level 2 holds 6 to 30 and level
    // 3 holds 31 to 155.
    int next = 1;
    int firstOfLevelAbove = 0;
    int countAbove = 0;
    unsigned sequence = 12345;
    for (int level = 1; level <= int(NodesPerLevel.size()); ++level) {
        const int first = next;
        for (int i = 0; i < NodesPerLevel[size_t(level - 1)]; ++i, ++next) {
            // Unsigned arithmetic wraps round by definition, so the fixed start value gives the
            // same tree on every run and platform.
            sequence = sequence * 1103515245u + 12345u;
            // On level 2 the level above starts at 1 and has 5 nodes, so the parent falls between
            // 1 and 5. Level 1 has none above and gets 0, which no node uses as identifier. The
            // shift drops the lowest bits, which vary least in a sequence of this kind.
            const int parent = countAbove == 0 ? 0 : firstOfLevelAbove + int((sequence >> 8) % unsigned(countAbove));
            const QByteArray text = QStringLiteral("Unidad %1 del nivel %2").arg(next).arg(level).toUtf8();
            // A statement that has been stepped must be reset before it takes new values.
            for (sqlite3_stmt* statement : {node, name})
                sqlite3_reset(statement);
            sqlite3_bind_int(node, 1, next);
            sqlite3_bind_int(node, 2, parent);
            sqlite3_bind_int(node, 3, level);
            // The node's number serves as its code too. The same code and level go into GN_NIVEL,
            // which is what LevelStatement joins the two tables on.
            sqlite3_bind_int(node, 4, next);
            sqlite3_bind_int(name, 1, level);
            sqlite3_bind_int(name, 2, next);
            // SQLite makes its own copy of the text, because the byte array is gone at the end of
            // this pass.
            sqlite3_bind_text(name, 3, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            check(db, sqlite3_step(node));
            check(db, sqlite3_step(name));
        }
        firstOfLevelAbove = first;
        countAbove = NodesPerLevel[size_t(level - 1)];
    }
    // Both statements are released before closing, since sqlite3_close refuses while any is still
    // open.
    sqlite3_finalize(node);
    sqlite3_finalize(name);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(db);
}

// One image per level, cut from a single bitmap; level 1 takes the image at index 0.
QList<QIcon> levelIcons()
{
    QList<QIcon> icons;
    for (const QPixmap& leaf : Glyphs::cells(Glyphs::bitmap(QStringLiteral("Hojas")), 9))
        icons.append(QIcon(leaf));
    return icons;
}

// The same tree built directly: the rows of each level read with sqlite3, one item per node with
// the picker's text and level image, hung under its parent found by identifier.
double buildReference(const QString& path, int& nodes)
{
    // The images are cut before the timer starts, so their preparation is not charged to the
    // reference.
    const QList<QIcon> icons = levelIcons();
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    check(db, sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr));
    QStandardItemModel model;
    // Levels are read from the top down, so a parent is already here when its children arrive.
    QHash<int, QStandardItem*> byIdentifier;
    sqlite3_stmt* statement = nullptr;
    check(db, sqlite3_prepare_v2(db, LevelStatement, -1, &statement, nullptr));
    for (int level = 1; level <= int(NodesPerLevel.size()); ++level) {
        // The statement is prepared once and run again for each level, as the picker also asks for
        // one level at a time.
        sqlite3_reset(statement);
        sqlite3_bind_int(statement, 1, level);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const int identifier = sqlite3_column_int(statement, 0);
            const int parent = sqlite3_column_int(statement, 1);
            const int code = sqlite3_column_int(statement, 3);
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 5)));
            // Node 7 on level 2 reads "[7 - 7] Unidad 7 del nivel 2", as its code and identifier
            // are equal.
            auto* item = new QStandardItem(icons.value(level - 1),
                                           QStringLiteral("[%1 - %2] %3").arg(code).arg(identifier).arg(name.trimmed()));
            // Parent 0 is not in the table of identifiers, so the nodes of level 1 fall back to
            // the invisible root. appendRow then gives the item to its parent, which deletes it.
            QStandardItem* under = byIdentifier.value(parent, model.invisibleRootItem());
            under->appendRow(item);
            byIdentifier.insert(identifier, item);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    QTreeView view;
    // Attaching a view is part of the time, because the picker also shows its tree in one.
    view.setModel(&model);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    nodes = int(byIdentifier.size());
    return elapsed;
}

// The picker on the tree, shown with its top level; what is measured is switching the search on.
double loadPicker(SDCOMConnection& connection, int& nodes)
{
    TFrmGnArbol picker(nullptr, &connection, 1, QStringLiteral("BI"), 1);
    picker.show();
    auto* search = picker.findChild<QCheckBox*>(QStringLiteral("ChkBuscar"));
    QElapsedTimer timer;
    timer.start();
    // click() runs directly connected slots before it returns, so the loading they do falls within
    // the time read next.
    search->click();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    auto* tree = picker.findChild<QTreeView*>(QStringLiteral("vstGnArbol"));
    nodes = 0;
    // indexBelow steps only through rows that are laid out, so without expanding everything the
    // count would stop at the visible levels. It is done after the time is taken.
    tree->expandAll();
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
        ++nodes;
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the QApplication, which chooses its platform when constructed, so that the picker
    // can be shown without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    try {
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("arbol.sqlite"));
        prepareDatabase(database);
        BenchServer server(database);
        server.serveInProcess();
        Application application;
        // An error handed to the application's handler would not reach the catch block below;
        // ending the process here keeps a half-loaded tree from being measured.
        application.setOnException([](std::exception_ptr error) { fail(Application::messageOf(error)); });
        std::unique_ptr<SDCOMConnection> connection = server.signOn(1);
        std::vector<double> ours;
        std::vector<double> references;
        int loaded = 0;
        int built = 0;
        // Each run builds the reference and then loads the picker, so changes in the machine's
        // speed touch both series and the medians stay comparable.
        for (int run = 0; run < Runs; ++run) {
            references.push_back(buildReference(database, built));
            ours.push_back(loadPicker(*connection, loaded));
        }
        // The times are comparable only if both trees are complete, so differing node counts in
        // the last run end the bench.
        if (loaded != built)
            fail(QStringLiteral("the picker holds %1 nodes and the reference %2").arg(loaded).arg(built));
        const double ratio = median(ours) / median(references);
        std::printf("tree of %d nodes, median of %d runs\n", loaded, Runs);
        std::printf("  picker, whole tree through the server: %.1f ms\n", median(ours));
        std::printf("  QStandardItemModel built directly     : %.1f ms\n", median(references));
        std::printf("  ratio %.2f (target <= %.1f)\n", ratio, TargetRatio);
        // The ratio is printed beside its target but does not decide the exit code.
        return 0;
    } catch (const Exception& error) {
        fail(error.message());
    }
}
