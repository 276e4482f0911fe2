/*
 * Checks a grid that paints its rows in alternating colours and lets column titles act as links to
 * web pages or programs. WatchedGrid notes the colours of each painted cell, and the fixture shows
 * it over four employee records. Link tests declare a path for a field with CrearVinculos, click
 * its title with the right button and read the outcome from opened, from errors or from a file
 * written by the started script. Web links also need a parameters library, whose folder
 * WebLinkTest sets through the environment.
 */
#include "framework/controls/TVorlixDBgrid.h"

#include "framework/controls/UVinculos.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Component.h"
#include "platform/ui/DataSetModel.h"
#include "tests/platform/ui/GridFixture.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <map>

namespace {

struct Painted {
    QColor background;
    QColor text;
};

// Keeps the colours each cell was finally drawn with.
class WatchedGrid : public TVorlixDBgrid {
public:
    using TVorlixDBgrid::TVorlixDBgrid;
    std::map<std::pair<int, int>, Painted> painted;
    Painted at(int row, int column) const
    {
        // A cell that was never painted gives invalid colours, which equal no real one, so a
        // missing repaint makes the comparison fail.
        const auto cell = painted.find({row, column});
        return cell != painted.end() ? cell->second : Painted{};
    }

protected:
    void drawColumnCell(DrawCell& cell) override
    {
        // The inherited drawing comes first because it may change the colours in cell; read
        // earlier, they would not be the final ones.
        TVorlixDBgrid::drawColumnCell(cell);
        painted[{cell.row, cell.column}] = {cell.background, cell.textColor};
    }
};

class TVorlixDBgridTest : public GridFixture {
protected:
    TVorlixDBgridTest()
    {
        fill(4);
        // The window owns the grid. It is a member of this class, so both are gone before the data
        // set and source of the base fixture.
        grid = new WatchedGrid(&window);
        grid->setDataSource(&source);
        window.resize(600, 300);
        grid->resize(600, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        Launcher::setOpener([this](const QString& target) {
            opened << target;
            return true;
        });
    }

    // The opener outlives a single test and refers to this fixture, so it is taken back here.
    ~TVorlixDBgridTest() override { Launcher::setOpener({}); }

    // System colours such as clInfoBk depend on the palette, so they are resolved with the grid's
    // own.
    QColor color(TColor value) const { return Color::toQColor(value, grid->palette()); }

    // A point 5 pixels inside the title's left edge, in grid coordinates. press and hover map it
    // on to the header's viewport, which is the widget that receives the mouse.
    QPoint title(int column) const
    {
        const QHeaderView* titles = grid->horizontalHeader();
        return titles->mapTo(grid, QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
    }

    void press(int column, Qt::MouseButton button, Qt::KeyboardModifiers shift = {})
    {
        QWidget* titles = grid->horizontalHeader()->viewport();
        QTest::mouseClick(titles, button, shift, titles->mapFrom(grid, title(column)));
    }

    void hover(int column)
    {
        QWidget* titles = grid->horizontalHeader()->viewport();
        QTest::mouseMove(titles, titles->mapFrom(grid, title(column)));
    }

    void linkName(const QString& path)
    {
        // Both bounds are inclusive, so 0 to 0 makes an array of one element, matching the single
        // field name below.
        Variant paths = Variant::createArray(0, 0);
        paths[0] = path;
        grid->CrearVinculos({QStringLiteral("NOM_EMPL")}, paths);
    }

    QWidget window;
    WatchedGrid* grid = nullptr;
    QStringList opened;
};

TEST_F(TVorlixDBgridTest, StartsWithTheSuiteColoursAndItsOwnDrawing)
{
    EXPECT_EQ(Component::className(grid), QStringLiteral("TVorlixDBgrid"));
    EXPECT_EQ(grid->ColorFilaA(), clWhite);
    EXPECT_EQ(grid->ColorFilaB(), clInfoBk);
    EXPECT_EQ(grid->ColorFoco(), clHighlight);
    EXPECT_FALSE(grid->defaultDrawing());
    EXPECT_TRUE(grid->options().testFlag(DBGrid::Option::Editing));
    EXPECT_FALSE(grid->options().testFlag(DBGrid::Option::RowSelect));
    EXPECT_TRUE(grid->options().testFlag(DBGrid::Option::AlwaysShowEditor));
    EXPECT_EQ(grid->editTriggers() & QAbstractItemView::CurrentChanged, QAbstractItemView::CurrentChanged);
    // Options are replaced as a whole: AlwaysShowEditor is not among the new ones, so the edit
    // trigger that came with it has to go too.
    grid->setOptions(DBGrid::Option::Editing | DBGrid::Option::Indicator);
    EXPECT_EQ(grid->editTriggers() & QAbstractItemView::CurrentChanged, 0) << "a form's stored options replace them";
    // Setting by name returns true only for a declared property, which is what a stored form
    // relies on.
    EXPECT_TRUE(grid->setProperty("ColorFoco", 16744448));
    EXPECT_EQ(grid->ColorFoco(), 16744448);
}

TEST_F(TVorlixDBgridTest, RowsAlternateByRecordNumberAndTheCurrentRowTakesTheFocusColour)
{
    grid->setColorFilaA(16514043);
    grid->setColorFoco(16744448);
    employees.setRecNo(3);
    const QImage image = grid->viewport()->grab().toImage();
    // Records 1 to 4 would alternate A, B, A, B; record 3 is current, so row 2 shows the focus
    // colour instead of A.
    const struct {
        int row;
        QColor background;
    } rows[] = {{0, color(16514043)}, {1, color(clInfoBk)}, {2, color(16744448)}, {3, color(clInfoBk)}};
    for (const auto& row : rows) {
        EXPECT_EQ(grid->at(row.row, 1).background, row.background) << "row " << row.row;
        const QRect cell = grid->visualRect(grid->model()->index(row.row, 1));
        // Compares the real pixel as well as the noted colour, near the right edge and away from
        // the text.
        EXPECT_EQ(image.pixelColor(cell.right() - 3, cell.center().y()), row.background) << "row " << row.row;
    }
    EXPECT_EQ(grid->at(2, 1).text, color(clHighlightText));
    EXPECT_EQ(grid->at(1, 1).text, grid->palette().color(QPalette::Text));
}

TEST_F(TVorlixDBgridTest, AReservedColumnColourHoldsInEveryRowTheCurrentOneIncluded)
{
    for (const TColor reserved : {TColor(0xE9E9E9), clInactiveCaption, clScrollBar, clGray}) {
        grid->setColumnColor(0, reserved);
        // Drops the colours of the previous round, so that each reserved colour is judged by its
        // own painting.
        grid->painted.clear();
        grid->viewport()->grab();
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(grid->at(row, 0).background, color(reserved)) << Color::toString(reserved).toStdString();
        // Row 0 is the current one, and its text must keep the normal colour, because the focus
        // background is not used there.
        EXPECT_EQ(grid->at(0, 0).text, color(clWindowText));
    }
    // Red is not one of the reserved colours, so row 1 goes back to the colour of its row.
    grid->setColumnColor(0, clRed);
    grid->viewport()->grab();
    EXPECT_EQ(grid->at(1, 0).background, color(clInfoBk));
}

TEST_F(TVorlixDBgridTest, EstablecerColoresSetsOneColourOrAScheme)
{
    // A, B and F set one colour each and leave the other two. G sets a scheme: without the default
    // flag all three starting colours, with it clInfoBk for both rows and no change to the focus.
    // An unknown letter such as X changes nothing.
    const struct {
        bool pBoDefault;
        char pChItem;
        TColor a;
        TColor b;
        TColor foco;
    } cases[] = {
        {false, 'A', 0x123456, 1, 2},  {false, 'B', 3, 0x123456, 2},     {false, 'F', 3, 1, 0x123456},
        {false, 'G', clWhite, clInfoBk, clHighlight}, {true, 'G', clInfoBk, clInfoBk, 2}, {false, 'X', 3, 1, 2},
    };
    for (const auto& c : cases) {
        // The values 3, 1 and 2 are set again for every case, so a colour that the call left alone
        // can be recognised.
        grid->setColorFilaA(3);
        grid->setColorFilaB(1);
        grid->setColorFoco(2);
        grid->EstablecerColores(c.pBoDefault, QLatin1Char(c.pChItem), Variant(0x123456));
        EXPECT_EQ(grid->ColorFilaA(), c.a) << c.pChItem << c.pBoDefault;
        EXPECT_EQ(grid->ColorFilaB(), c.b) << c.pChItem << c.pBoDefault;
        EXPECT_EQ(grid->ColorFoco(), c.foco) << c.pChItem << c.pBoDefault;
    }
}

TEST_F(TVorlixDBgridTest, ALinkTitleLightsUpUnderTheMouseAndTheOthersGoBackToBlackBold)
{
    int moves = 0;
    grid->setOnMouseMove([&](DBGrid&, Qt::KeyboardModifiers, QPoint) { ++moves; });
    linkName(QStringLiteral("/usr/bin/true"));
    hover(1);
    EXPECT_EQ(grid->titleColor(1), clBlue);
    EXPECT_TRUE(grid->titleFont(1).underline());
    EXPECT_TRUE(grid->titleFont(1).bold());
    hover(0);
    // Leaving the link resets every title, also those that never were links, to black and bold
    // without underline.
    for (int column = 0; column < grid->columnCount(); ++column) {
        EXPECT_EQ(grid->titleColor(column), clBlack);
        EXPECT_TRUE(grid->titleFont(column).bold());
        EXPECT_FALSE(grid->titleFont(column).underline());
    }
    // One move for each hover: lighting up a title must not keep the event from the form's own
    // handler.
    EXPECT_EQ(moves, 2);
}

TEST_F(TVorlixDBgridTest, CrearVinculosWithListsOfDifferentLengthsDeclaresNothing)
{
    // The bounds 0 to 1 give two paths for a single field, so not even the first path may become a
    // link.
    Variant paths = Variant::createArray(0, 1);
    paths[0] = QStringLiteral("http://intranet/a.aspx?K=");
    paths[1] = QStringLiteral("http://intranet/b.aspx?K=");
    grid->CrearVinculos({QStringLiteral("NOM_EMPL")}, paths);
    hover(1);
    press(1, Qt::RightButton);
    EXPECT_FALSE(grid->titleFont(1).underline());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

// Gives the NOM_EMPL column a web link with encoded parameters. The parameters library is not
// there until a test installs it, so that its absence can be tested too.
class WebLinkTest : public TVorlixDBgridTest {
protected:
    WebLinkTest() : libraries("VORLIX_LIB_DIR", QFile::encodeName(folder.path()))
    {
        linkName(QStringLiteral("http://intranet/vorlix/consulta.aspx?K=")
                 + CodificarParametros(QStringLiteral("pag=3&usu=ADM&12abc12&ver=1")));
    }

    void installParamsLibrary() const
    {
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_TEST_LIBRARY), folder.file(QStringLiteral("vquparams.so"))));
    }

    // Gives the decoded parameters only if exactly one page was opened, so a second opening fails
    // the comparison as well.
    QString openedParameters() const
    {
        return opened.size() == 1 ? DecodificarParametros(opened.front().section(QStringLiteral("K="), 1)) : QString();
    }

    // Has to stay declared above libraries, which takes its path during construction.
    TempDir folder;
    ScopedEnvironment libraries;
};

TEST_F(WebLinkTest, ARightClickOnTheTitleOpensThePageForTheCompanyAndTheCurrentRecord)
{
    installParamsLibrary();
    // The filter must follow the current record, so the record is changed after the link was
    // declared.
    employees.setRecNo(2);
    press(1, Qt::RightButton);
    ASSERT_EQ(opened.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(opened.front().startsWith(QStringLiteral("http://intranet/vorlix/consulta.aspx?K=")));
    // In the part 12abc12 both numbers are replaced by 7, while the letters between them stay.
    EXPECT_EQ(openedParameters(), QStringLiteral("pag=3&usu=ADM&7abc7&ver=1&\"AND UPPER(NOM_EMPL) = UPPER ('Empleado 2')\""));
}

TEST_F(WebLinkTest, OnlyAPlainRightClickOnALinkTitleOpensIt)
{
    installParamsLibrary();
    // Four clicks that must do nothing: the left button, a modifier key, a title without a link,
    // and a cell below the linked title.
    press(1, Qt::LeftButton);
    press(1, Qt::RightButton, Qt::ControlModifier);
    press(0, Qt::RightButton);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->visualRect(grid->model()->index(0, 1)).center());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WebLinkTest, AnEmptyValueGivesAnEmptyFilterAndAQuoteInTheValueStaysInsideTheLiteral)
{
    installParamsLibrary();
    employees.edit();
    field("NOM_EMPL").clear();
    employees.post();
    press(1, Qt::RightButton);
    // A null value still adds the quoted part, only with nothing inside it.
    EXPECT_TRUE(openedParameters().endsWith(QStringLiteral("ver=1&\"\"")));

    // openedParameters expects a single page, so the first one is removed before the second click.
    opened.clear();
    employees.edit();
    // Without the doubled quote the literal would end after O and the rest would be read as a
    // condition of its own. Doubled, the whole value remains one literal.
    field("NOM_EMPL").setAsString(QStringLiteral("O'Hara') OR (1=1"));
    employees.post();
    press(1, Qt::RightButton);
    EXPECT_TRUE(openedParameters().endsWith(QStringLiteral("UPPER ('O''Hara'') OR (1=1')\"")));
}

TEST_F(WebLinkTest, WithoutTheParametersLibraryNothingOpens)
{
    // No library was installed, so the click has to report the missing one and must not open the
    // page with its parameters unchanged.
    press(1, Qt::RightButton);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(errors, QStringList{QStringLiteral("No ha sido posible encontrar la librería de parámetros Vorlix "
                                                 "Quivera: VQuParams.dll\rVerifique con el administrador del sistema "
                                                 "por favor.")});
}

TEST_F(TVorlixDBgridTest, AProgramLinkStartsTheProgramWithTheFilterAsItsArgument)
{
    TempDir root;
    const ScopedEnvironment suite("VORLIX_ROOT", QFile::encodeName(root.path()));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("programas")));
    // The script writes the number of its arguments and the first one, then renames the file, so
    // the test never reads it half written.
    const QString program = root.write(QStringLiteral("programas/eco.sh"),
                                       "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                       "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Variant paths = Variant::createArray(0, 0);
    paths[0] = QStringLiteral("C:\\Vorlix\\Programas\\eco.sh");
    grid->CrearVinculos({QStringLiteral("COD_EMPL")}, paths);
    employees.setRecNo(3);
    press(0, Qt::RightButton);
    const QString output = root.file(QStringLiteral("programas/args.txt"));
    // The program runs apart from the test, so its file may appear some time after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(output); }, 5000)) << errors.join(u'\n').toStdString();
    // The leading 1 shows that the filter arrived as a single argument in spite of its blank. A
    // numeric key is compared directly, without UPPER.
    EXPECT_EQ(root.read(QStringLiteral("programas/args.txt")), QByteArray("1|AND COD_EMPL=3"));
}

} // namespace
