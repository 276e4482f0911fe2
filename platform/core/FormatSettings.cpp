/*
 * Decides which set of formats the conversions read. Each living Use has an entry in a list, and
 * the last entry is published through an atomic pointer; with no entries the pointer is null and a
 * process-wide default object serves instead. Use takes the lock to change both list and pointer,
 * while instance reads the pointer alone.
 */
#include "platform/core/FormatSettings.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Conversions on the server's threads read the formats while a module may come or go on the user
// interface thread: readers take one atomic pointer, the list of uses changes under a lock.
std::atomic<FormatSettings*> inForce{nullptr};
std::mutex usesMutex;

// Built on first call, so a Use created during static initialization finds the list ready. Call it
// only with usesMutex held.
std::vector<FormatSettings*>& uses()
{
    static std::vector<FormatSettings*> list;
    return list;
}

FormatSettings& processSettings()
{
    static FormatSettings settings;
    return settings;
}

} // namespace

// Returns a reference to the live object, not a copy, so it is good only while the owner of those
// formats keeps them alive.
FormatSettings& FormatSettings::instance()
{
    FormatSettings* settings = inForce.load(std::memory_order_acquire);
    return settings ? *settings : processSettings();
}

// Stores the address alone: the settings must outlive this object.
FormatSettings::Use::Use(FormatSettings& settings) : settings_(settings)
{
    const std::lock_guard lock(usesMutex);
    uses().push_back(&settings_);
    // Release pairs with the acquire in instance: a reader that sees this pointer also sees the
    // formats filled in before it was stored.
    inForce.store(&settings_, std::memory_order_release);
}

FormatSettings::Use::~Use()
{
    const std::lock_guard lock(usesMutex);
    std::vector<FormatSettings*>& list = uses();
    // Removed by address, not popped from the end, because uses may end in another order. With A
    // then B in force, ending A leaves B in force; ending B afterwards brings back the process's
    // own.
    list.erase(std::find(list.begin(), list.end(), &settings_));
    inForce.store(list.empty() ? nullptr : list.back(), std::memory_order_release);
}

FormatSettings::FormatSettings()
{
    reset();
}

// Changes this object only; which formats are in force stays as it was.
void FormatSettings::reset()
{
    decimalSeparator = u'.';
    thousandSeparator = u',';
    dateSeparator = u'/';
    timeSeparator = u':';
    shortDateFormat = QStringLiteral("dd/mm/yyyy");
    // The quotes keep the "d" of "de" from being read as a day: 01/01/1900 comes out as "lunes, 1
    // de enero de 1900".
    longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    shortTimeFormat = QStringLiteral("hh:nn");
    longTimeFormat = QStringLiteral("hh:nn:ss");
    timeAMString = QStringLiteral("a.m.");
    timePMString = QStringLiteral("p.m.");
    currencyString = QStringLiteral("$");
    currencyDecimals = 2;
    twoDigitYearCenturyWindow = 50;
    shortMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                       QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                       QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                       QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    longMonthNames = {QStringLiteral("enero"), QStringLiteral("febrero"), QStringLiteral("marzo"),
                      QStringLiteral("abril"), QStringLiteral("mayo"), QStringLiteral("junio"),
                      QStringLiteral("julio"), QStringLiteral("agosto"), QStringLiteral("septiembre"),
                      QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    // Sunday comes first, so DateTime::dayOfWeek() minus 1 is the index.
    shortDayNames = {QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mié"),
                     QStringLiteral("jue"), QStringLiteral("vie"), QStringLiteral("sáb")};
    longDayNames = {QStringLiteral("domingo"), QStringLiteral("lunes"), QStringLiteral("martes"),
                    QStringLiteral("miércoles"), QStringLiteral("jueves"), QStringLiteral("viernes"),
                    QStringLiteral("sábado")};
}
