/*
 * Pins down how Variant keeps a value together with its kind, converts it, compares it, indexes it
 * as an array and passes it through QVariant and back. The alias registers the tests as
 * VariantTest while they run on the ProcessFormatsTest fixture. Number text depends on the
 * fixture's settings(), so tests that switch the decimal separator do so after their checks with a
 * point. Failures are part of the contract: the tests name the exception type expected, and in
 * places its exact message.
 */
#include "platform/core/Variant.h"
#include "platform/core/Exceptions.h"
#include "tests/platform/core/ProcessFormatsTest.h"

#include <QPoint>
#include <functional>

namespace {

using VariantTest = ProcessFormatsTest;

// Day number 44270, the value expected below where this date meets a number.
const DateTime march15 = DateTime::encodeDate(2021, 3, 15);

TEST_F(VariantTest, EachValueKeepsItsKind)
{
    // The C++ type of the argument picks the kind. A char pointer converts to bool ahead of a
    // class type, so the text rows also check that a literal does not end up as Boolean.
    const struct {
        Variant value;
        Variant::Type type;
        const char* name;
    } cases[] = {
        {Variant(), Variant::Type::Empty, "Empty"},
        {Variant::null(), Variant::Type::Null, "Null"},
        {Variant(true), Variant::Type::Boolean, "Boolean"},
        {Variant(qint16(5)), Variant::Type::Smallint, "Smallint"},
        {Variant(5), Variant::Type::Integer, "Integer"},
        {Variant(qint64(5)), Variant::Type::Int64, "Int64"},
        {Variant(5.0), Variant::Type::Double, "Double"},
        {Variant(Currency::fromScaled(5)), Variant::Type::Currency, "Currency"},
        {Variant(march15), Variant::Type::Date, "Date"},
        {Variant("texto"), Variant::Type::String, "String"},
        {Variant(u"año"), Variant::Type::String, "String"},
        {Variant::fromBytes("ab"), Variant::Type::Bytes, "Array Byte"},
        {Variant::arrayOf({1, 2}), Variant::Type::Array, "Array Variant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.type(), c.type);
        EXPECT_EQ(c.value.typeName(), QString::fromUtf8(c.name));
    }
    // Empty and Null are separate states, and neither predicate answers for the other;
    // isEmptyOrNull is for callers that treat both alike.
    EXPECT_TRUE(Variant().isEmpty());
    EXPECT_FALSE(Variant().isNull());
    EXPECT_TRUE(Variant::null().isNull());
    EXPECT_FALSE(Variant::null().isEmpty());
    EXPECT_TRUE(Variant::null().isEmptyOrNull());
    // The two groups differ: Boolean is ordinal but not numeric, and a Double is not ordinal.
    EXPECT_TRUE(Variant(Currency()).isNumeric());
    EXPECT_FALSE(Variant(true).isNumeric());
    EXPECT_TRUE(Variant(true).isOrdinal());
    EXPECT_FALSE(Variant(1.5).isOrdinal());
    EXPECT_EQ(Variant(u"año").toString(), QStringLiteral("año"));
}

TEST_F(VariantTest, ToStringWritesEachKindAsTheOriginalDoes)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so an Int64 must not be written by
    // way of one. Currency counts ten-thousandths: 123450 is 12.3450, written without the trailing
    // zero. A date at midnight is written without a time.
    const struct {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant(), ""},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(-42), "-42"},
        {Variant(qint64(9007199254740993LL)), "9007199254740993"},
        {Variant(1.5), "1.5"},
        {Variant(1.0 / 3.0), "0.333333333333333"},
        {Variant(Currency::fromScaled(123450)), "12.345"},
        {Variant(Currency::fromScaled(-5)), "-0.0005"},
        {Variant(Currency::fromScaled(9223372036854775807LL)), "922337203685477.5807"},
        {Variant(march15), "15/03/2021"},
        {Variant(DateTime::encodeDateTime(2021, 3, 15, 10, 30, 0)), "15/03/2021 10:30:00"},
        {Variant("abc"), "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.toString(), QString::fromUtf8(c.text));
    }
    // The separator is looked up when the text is made, so the change applies to the conversions
    // that follow, for Double and Currency alike.
    settings().decimalSeparator = u',';
    EXPECT_EQ(Variant(1.5).toString(), QStringLiteral("1,5"));
    EXPECT_EQ(Variant(Currency::fromScaled(15000)).toString(), QStringLiteral("1,5"));
}

TEST_F(VariantTest, NullConvertsToNothing)
{
    const Variant null = Variant::null();
    // The first member doubles as the type name inside the expected message, so it must be spelled
    // as the message spells it. The calls are wrapped in lambdas to run later, inside the try
    // block.
    const std::pair<const char*, std::function<void()>> conversions[] = {
        {"String", [&] { null.toString(); }},     {"Integer", [&] { null.toInt(); }},
        {"Int64", [&] { null.toInt64(); }},       {"Double", [&] { null.toDouble(); }},
        {"Currency", [&] { null.toCurrency(); }}, {"Boolean", [&] { null.toBool(); }},
        {"Date", [&] { null.toDateTime(); }},     {"Array Byte", [&] { null.toBytes(); }},
    };
    for (const auto& [target, convert] : conversions) {
        SCOPED_TRACE(target);
        try {
            convert();
            // Without this, a conversion that returned normally would skip the handler and pass
            // unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const EVariantTypeCastError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("No se puede convertir un variant de tipo (Null) en tipo (%1)").arg(target));
        }
    }
    // Bytes and arrays have no text or number form, and a number has no bytes form; these raise
    // the same error as Null does.
    EXPECT_THROW(Variant::fromBytes("x").toString(), EVariantTypeCastError);
    EXPECT_THROW(Variant::arrayOf({1}).toInt(), EVariantTypeCastError);
    EXPECT_THROW(Variant(5).toBytes(), EVariantTypeCastError);
}

TEST_F(VariantTest, EmptyConvertsToZeroBlankAndFalse)
{
    // The counterpart of Null: the same conversions succeed here and give the zero value of the
    // target type.
    const Variant empty;
    EXPECT_EQ(empty.toString(), QString());
    EXPECT_EQ(empty.toInt(), 0);
    EXPECT_EQ(empty.toInt64(), 0);
    EXPECT_EQ(empty.toDouble(), 0.0);
    EXPECT_EQ(empty.toCurrency(), Currency());
    EXPECT_FALSE(empty.toBool());
    EXPECT_EQ(empty.toDateTime(), DateTime(0.0));
    EXPECT_EQ(empty.toBytes(), QByteArray());
}

TEST_F(VariantTest, ToIntRoundsHalvesToEvenAndReadsOnlyWholeTexts)
{
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Currency 25000 is 2.5 and also
    // gives 2, but -25001 is -2.5001, past the half, and gives -3. Noon on day 44270 is a tie too
    // and stays at 44270. True is -1, not 1.
    const struct {
        Variant value;
        int expected;
    } cases[] = {
        {Variant(2.5), 2},       {Variant(3.5), 4},       {Variant(-2.5), -2},
        {Variant(2.6), 3},       {Variant("12"), 12},     {Variant(" 12 "), 12},
        {Variant(true), -1},     {Variant(false), 0},     {Variant(Currency::fromScaled(25000)), 2},
        {Variant(Currency::fromScaled(35000)), 4},        {Variant(Currency::fromScaled(-25001)), -3},
        {Variant(DateTime(44270.5)), 44270},              {Variant(qint16(-7)), -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.typeName().toStdString() + " " + std::to_string(c.expected));
        EXPECT_EQ(c.value.toInt(), c.expected);
        EXPECT_EQ(c.value.toInt64(), c.expected);
    }
    // Text is not rounded as a Double is: 2.6 becomes 3 above, while "12.7" is refused.
    EXPECT_THROW(Variant("12.7").toInt(), EConvertError);
    EXPECT_THROW(Variant("abc").toInt64(), EConvertError);
    // 3000000000 is above the int maximum of 2147483647 but fits an Int64, so toInt must raise
    // instead of cutting off bits, whether the value comes as a number or as text.
    EXPECT_THROW(Variant(qint64(3000000000LL)).toInt(), EVariantError);
    EXPECT_THROW(Variant("3000000000").toInt(), EVariantError);
    EXPECT_EQ(Variant(qint64(3000000000LL)).toInt64(), 3000000000LL);
    EXPECT_THROW(Variant(1e30).toInt64(), EConvertError);
}

TEST_F(VariantTest, TextReadsAsNumbersBooleansAndDates)
{
    EXPECT_EQ(Variant("1.5").toDouble(), 1.5);
    EXPECT_EQ(Variant("2.5").toCurrency(), Currency::fromScaled(25000));
    EXPECT_EQ(Variant("15/03/2021").toDateTime(), march15);
    EXPECT_EQ(Variant("15/03/2021 10:30").toDateTime(), DateTime::encodeDateTime(2021, 3, 15, 10, 30, 0));
    // Text counts as true either as the word, in any of these letter cases, or as a number other
    // than zero. That is why "2.5" is true and "0.0" below is false.
    for (const char* text : {"True", "true", "TRUE", "1", "-1", "2.5"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Variant(text).toBool());
    }
    for (const char* text : {"False", "false", "0", "0.0"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Variant(text).toBool());
    }
    EXPECT_THROW(Variant("abc").toDouble(), EConvertError);
    EXPECT_THROW(Variant("abc").toCurrency(), EConvertError);
    // Well formed but not a calendar day, so reading the three numbers is not enough.
    EXPECT_THROW(Variant("31/02/2020").toDateTime(), EConvertError);
    try {
        Variant("sí").toBool();
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'sí' no es un valor booleano válido"));
    }
    // With a comma as separator the point is no longer accepted, so "1.5" raises instead of being
    // read as some other number.
    settings().decimalSeparator = u',';
    EXPECT_EQ(Variant("1,5").toDouble(), 1.5);
    EXPECT_THROW(Variant("1.5").toDouble(), EConvertError);
}

TEST_F(VariantTest, NumbersConvertAcrossKinds)
{
    EXPECT_EQ(Variant(true).toDouble(), -1.0);
    // A fraction is not cut to an integer first, which would turn 0.1 into false.
    EXPECT_TRUE(Variant(0.1).toBool());
    EXPECT_FALSE(Variant(0.0).toBool());
    // 1.23456 is 12345.6 ten-thousandths, which rounds to 12346.
    EXPECT_EQ(Variant(1.23456).toCurrency(), Currency::fromScaled(12346));
    // Halves to even at the fourth decimal: 312.5 and 937.5 ten-thousandths are exact in binary.
    EXPECT_EQ(Variant(0.03125).toCurrency(), Currency::fromScaled(312));
    EXPECT_EQ(Variant(0.09375).toCurrency(), Currency::fromScaled(938));
    EXPECT_EQ(Variant(5).toCurrency(), Currency::fromScaled(50000));
    // 2^62 fits an Int64, but Currency stores the value times 10000, and that product does not.
    EXPECT_THROW(Variant(qint64(1) << 62).toCurrency(), EVariantError);
    EXPECT_EQ(Variant(44270).toDateTime(), march15);
    EXPECT_EQ(Variant(march15).toDouble(), 44270.0);
}

TEST_F(VariantTest, EqualityFollowsTheOriginalsRules)
{
    // Null equals Null and nothing else in the table, not even Empty, zero or blank text.
    const Variant null = Variant::null();
    // Empty equals the zero value of the other side's kind: 0, false or "". It does not equal "0",
    // which is text that is not blank. Text against a number is read as a number, so "5.0" and " 5
    // " equal 5, while text against text is compared exactly, letter case included. True counts as
    // -1 and so differs from 1.
    const struct {
        Variant a;
        Variant b;
        bool equal;
    } cases[] = {
        {Variant(), Variant(), true},
        {Variant(), Variant(0), true},
        {Variant(), Variant(""), true},
        {Variant(), Variant(false), true},
        {Variant(), Variant(0.0), true},
        {Variant(), Variant(1), false},
        {Variant(), Variant("0"), false},
        {null, null, true},
        {null, Variant(), false},
        {Variant(), null, false},
        {null, Variant(0), false},
        {null, Variant(""), false},
        {Variant("5"), Variant(5), true},
        {Variant(5), Variant("5"), true},
        {Variant("5.0"), Variant(5), true},
        {Variant(" 5 "), Variant(5), true},
        {Variant("6"), Variant(5), false},
        {Variant("2.5"), Variant(2.5), true},
        {Variant("2.5"), Variant(Currency::fromScaled(25000)), true},
        {Variant(5), Variant(5.0), true},
        {Variant(5), Variant(qint64(5)), true},
        {Variant(qint16(5)), Variant(5), true},
        {Variant(Currency::fromScaled(50000)), Variant(5), true},
        {Variant(Currency::fromScaled(55000)), Variant(5.5), true},
        {Variant(Currency::fromScaled(50001)), Variant(5), false},
        {Variant(true), Variant(-1), true},
        {Variant(true), Variant(1), false},
        {Variant(true), Variant("True"), true},
        {Variant(false), Variant("0"), true},
        {Variant("abc"), Variant("abc"), true},
        {Variant("abc"), Variant("ABC"), false},
        {Variant(march15), Variant(march15), true},
        {Variant(march15), Variant(44270.0), true},
        {Variant(march15), Variant(44270), true},
        {Variant(march15), Variant("15/03/2021"), true},
        {Variant(march15), Variant(DateTime::encodeDate(2021, 3, 16)), false},
        {Variant::fromBytes("ab"), Variant::fromBytes("ab"), true},
        {Variant::fromBytes("ab"), Variant::fromBytes("ac"), false},
        {Variant::fromBytes(""), Variant(), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The values are left out because toString raises for the Null rows. The index is needed
        // since many rows share the same pair of kinds.
        SCOPED_TRACE((QStringLiteral("case %1: %2 = %3").arg(i).arg(c.a.typeName(), c.b.typeName())).toStdString());
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST_F(VariantTest, EqualityRaisesWhereTheTextCannotBeRead)
{
    // Unreadable text raises instead of counting as unequal, on whichever side it stands. The cast
    // to void marks the result as deliberately dropped.
    EXPECT_THROW((void)(Variant("abc") == Variant(5)), EConvertError);
    EXPECT_THROW((void)(Variant(5) == Variant("abc")), EConvertError);
    EXPECT_THROW((void)(Variant("abc") == Variant(true)), EConvertError);
    EXPECT_THROW((void)(Variant("x") == Variant(march15)), EConvertError);
    EXPECT_THROW((void)(Variant::fromBytes("5") == Variant(5)), EVariantError);
    // Arrays cannot be compared, even when their contents match.
    EXPECT_THROW((void)(Variant::arrayOf({1}) == Variant::arrayOf({1})), EVariantError);
}

TEST_F(VariantTest, CompareOrdersValuesAndRefusesNull)
{
    // "10" against 9 goes by number; as text, "10" would sort first. Two texts go by character
    // code, so "B" (66) comes before "a" (97). True is -1 and therefore sorts before false.
    const struct {
        Variant a;
        Variant b;
        int order;
    } cases[] = {
        {Variant(1), Variant(2), -1},
        {Variant(2.5), Variant(2), 1},
        {Variant("b"), Variant("a"), 1},
        {Variant("B"), Variant("a"), -1},
        {Variant(), Variant(1), -1},
        {Variant(), Variant("a"), -1},
        {Variant("10"), Variant(9), 1},
        {Variant(9), Variant("10"), -1},
        {Variant(march15), Variant(DateTime::encodeDate(2021, 3, 16)), -1},
        {Variant(Currency::fromScaled(1)), Variant(0), 1},
        {Variant(true), Variant(false), -1},
        {Variant(7), Variant(7.0), 0},
    };
    for (const auto& c : cases) {
        // toString raises for Null and arrays, so such pairs cannot be rows here and are checked
        // after the loop.
        SCOPED_TRACE((c.a.toString() + QStringLiteral(" vs ") + c.b.toString()).toStdString());
        EXPECT_EQ(c.a.compare(c.b), c.order);
        // Swapping the sides must flip the sign, which also checks that a mixed pair is converted
        // the same way round in both orders.
        EXPECT_EQ(c.b.compare(c.a), -c.order);
    }
    // Ordering is stricter than equality: Null equals Null under ==, yet compare refuses the pair.
    EXPECT_THROW(Variant::null().compare(Variant::null()), EVariantError);
    EXPECT_THROW(Variant(1).compare(Variant::null()), EVariantError);
    EXPECT_THROW(Variant::arrayOf({}).compare(Variant()), EVariantError);
}

TEST_F(VariantTest, ArraysKeepTheirBounds)
{
    // Both bounds are inclusive, so 1 to 3 makes three elements, and they start out Empty.
    Variant array = Variant::createArray(1, 3);
    EXPECT_EQ(array.lowBound(), 1);
    EXPECT_EQ(array.highBound(), 3);
    EXPECT_EQ(array.count(), 3);
    EXPECT_TRUE(array[1].isEmpty());
    array[2] = "dos";
    array[3] = 3;
    EXPECT_EQ(array.at(2).toString(), QStringLiteral("dos"));

    // The argument is the new high bound, not a size, and the low bound stays. From 1..3, 5 gives
    // 1..5 with the old elements kept and the new ones Empty.
    array.redim(5);
    EXPECT_EQ(array.lowBound(), 1);
    EXPECT_EQ(array.count(), 5);
    EXPECT_EQ(array[3].toInt(), 3);
    EXPECT_TRUE(array[5].isEmpty());
    array.redim(2);
    EXPECT_EQ(array.highBound(), 2);
    EXPECT_EQ(array[2].toString(), QStringLiteral("dos"));
    // A high bound one below the low bound means no elements: 0 - 1 + 1 is 0. The same holds for
    // createArray(0, -1) below.
    array.redim(0);
    EXPECT_EQ(array.count(), 0);

    const Variant list = Variant::arrayOf({1, "a", Variant::null()});
    EXPECT_EQ(list.lowBound(), 0);
    EXPECT_EQ(list.highBound(), 2);
    EXPECT_TRUE(list[2].isNull());
    EXPECT_EQ(Variant::createArray(0, -1).count(), 0);
}

TEST_F(VariantTest, ArraysRefuseBadIndexesAndBounds)
{
    Variant array = Variant::createArray(1, 3);
    // Bounds are 1..3, so 0 is out of range although it would be the first index of an array made
    // by arrayOf.
    for (const int index : {0, 4, -1}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(array.at(index), EVariantBadIndexError);
        EXPECT_THROW(array[index], EVariantBadIndexError);
    }
    // The loop above already requires at(4) to throw, so this block is left with the message to
    // check.
    try {
        array.at(4);
    } catch (const EVariantBadIndexError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Índice de matriz variant fuera de los límites: 4 (límites 1..3)"));
    }
    // With low bound 1, a high bound of -1 would mean a count of -1. One step higher, 0, is the
    // empty array and is allowed.
    EXPECT_THROW(array.redim(-1), EVariantError);
    EXPECT_THROW(Variant::createArray(3, 1), EVariantError);
    const Variant notArray(5);
    // A value that is no array must be told apart from a bad index, even when no index is passed.
    // Handlers are tried in order, so the one for the index error stands first to single it out.
    for (const auto& access : std::initializer_list<std::function<void()>>{
             [&] { notArray.lowBound(); }, [&] { notArray.highBound(); }, [&] { notArray.at(0); }}) {
        try {
            access();
            ADD_FAILURE() << "no exception";
        } catch (const EVariantBadIndexError&) {
            ADD_FAILURE() << "a value that is no array has no index to be out of";
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("El variant de tipo (Integer) no es una matriz"));
        }
    }
}

TEST_F(VariantTest, CopiesOwnTheirArrays)
{
    Variant original = Variant::arrayOf({1, Variant::arrayOf({"dentro"})});
    Variant copy = original;
    copy[0] = 99;
    // Reaches into the inner array. A copy that duplicated just the outer level would share this
    // element, and the change would show in original.
    copy[1][0] = "cambiado";
    EXPECT_EQ(original[0].toInt(), 1);
    EXPECT_EQ(original[1][0].toString(), QStringLiteral("dentro"));

    Variant moved = std::move(copy);
    EXPECT_EQ(moved[0].toInt(), 99);

    // A variant may take the value of one of its own elements.
    Variant nested = original;
    // The source lives inside the array being replaced, so the assignment must secure the value
    // before it lets the old array go.
    nested = nested[1];
    EXPECT_EQ(nested[0].toString(), QStringLiteral("dentro"));
    Variant taken = original;
    // The same with a move, from two levels down: the string has to outlive both arrays that
    // enclose it.
    taken = std::move(taken[1][0]);
    EXPECT_EQ(taken.toString(), QStringLiteral("dentro"));
}

TEST_F(VariantTest, QtValuesRoundTrip)
{
    // The edge rows are 2^40, too large for an int; a time with 250 milliseconds; a date in 1850,
    // whose day number is negative; and bytes that start with zero, where the explicit length 3
    // keeps the constructor from stopping at the first byte.
    const Variant cases[] = {
        Variant(),
        Variant::null(),
        Variant(true),
        Variant(qint16(-3)),
        Variant(7),
        Variant(qint64(1) << 40),
        Variant(2.5),
        Variant(DateTime::encodeDateTime(2021, 3, 15, 10, 30, 0, 250)),
        Variant(DateTime::encodeDateTime(1850, 6, 15, 6, 0, 0)),
        Variant("texto"),
        Variant::fromBytes(QByteArray("\0\1\2", 3)),
    };
    for (const Variant& value : cases) {
        SCOPED_TRACE(value.typeName().toStdString());
        const Variant back = Variant::fromQVariant(value.toQVariant());
        // Checked apart from the value because == holds across kinds: 7 would still equal a 7.0
        // that came back.
        EXPECT_EQ(back.type(), value.type());
        EXPECT_EQ(back, value);
    }
    // The two states stay distinct in Qt: Empty becomes an invalid QVariant, Null a valid one that
    // is null.
    EXPECT_FALSE(Variant().toQVariant().isValid());
    EXPECT_TRUE(Variant::null().toQVariant().isValid());
    EXPECT_TRUE(Variant::null().toQVariant().isNull());
    EXPECT_EQ(Variant(march15).toQVariant().toDateTime(), QDateTime(QDate(2021, 3, 15), QTime(0, 0), Qt::LocalTime));

    // Currency is missing from the table above because it does not keep its kind: 12345
    // ten-thousandths come back as the Double 1.2345.
    const Variant currency = Variant::fromQVariant(Variant(Currency::fromScaled(12345)).toQVariant());
    EXPECT_EQ(currency.type(), Variant::Type::Double);
    EXPECT_EQ(currency.toDouble(), 1.2345);

    const Variant array = Variant::fromQVariant(Variant::arrayOf({1, "a"}).toQVariant());
    // ASSERT ends the test here, since counting or indexing something that is no array has no
    // meaning.
    ASSERT_TRUE(array.isArray());
    EXPECT_EQ(array.count(), 2);
    EXPECT_EQ(array[1].toString(), QStringLiteral("a"));
}

TEST_F(VariantTest, QtNullsEmptiesAndStrangers)
{
    EXPECT_TRUE(Variant::fromQVariant(QVariant()).isEmpty());
    // A QVariant with a type but no value becomes Null, while one without a type becomes Empty.
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QMetaType::fromType<int>())).isNull());
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QMetaType::fromType<QString>())).isNull());
    EXPECT_TRUE(Variant::fromQVariant(QVariant(QDateTime())).isNull());
    // A null QString held in a QVariant still arrives as a String, unlike the invalid QDateTime
    // above, which becomes Null.
    const Variant blank = Variant::fromQVariant(QVariant(QString()));
    EXPECT_TRUE(blank.isString());
    EXPECT_EQ(Variant::fromQVariant(QVariant(QDate(2021, 3, 15))), Variant(march15));
    // A time alone is a fraction of day zero: six hours are a quarter of a day.
    EXPECT_EQ(Variant::fromQVariant(QVariant(QTime(6, 0))).toDateTime(), DateTime(0.25));
    // 2^63 is one more than the largest Int64, so the kind falls back to Double. The uint below
    // exceeds an int but still fits an Int64.
    EXPECT_EQ(Variant::fromQVariant(QVariant(quint64(1) << 63)).type(), Variant::Type::Double);
    EXPECT_EQ(Variant::fromQVariant(QVariant(uint(4000000000U))).toInt64(), 4000000000LL);
    EXPECT_THROW(Variant::fromQVariant(QVariant(QPoint(1, 2))), EVariantTypeCastError);
}

TEST_F(VariantTest, VarToStrTreatsNullAndEmptyAsBlank)
{
    // Unlike toString, which raises on Null, this gives blank text.
    EXPECT_EQ(varToStr(Variant::null()), QString());
    EXPECT_EQ(varToStr(Variant()), QString());
    EXPECT_EQ(varToStr(Variant(5)), QStringLiteral("5"));
    EXPECT_EQ(varToStrDef(Variant::null(), QStringLiteral("nada")), QStringLiteral("nada"));
    // The default stands in for Null alone; Empty still gives blank text.
    EXPECT_EQ(varToStrDef(Variant(), QStringLiteral("nada")), QString());
    EXPECT_EQ(varToStrDef(Variant(2.5), QStringLiteral("nada")), QStringLiteral("2.5"));
}

} // namespace
