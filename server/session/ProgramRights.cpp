#include "server/session/ProgramRights.h"

ProgramRights::ProgramRights(QChar userType, const QString& flags) : userType_(userType), flags_(flags) {}

QString ProgramRights::rightsString(int company) const
{
    return QString::number(company) + userType_ + flags_;
}

// The client's reading of the flags: "C" takes them as written, "D" has the first five forced on,
// "A" only browses and prints; without the browse right there is no editing either. A string too
// short to read grants nothing.
bool ProgramRights::flag(int number) const
{
    if (userType_ == u'D' && number <= 5)
        return true;
    const bool readable = (userType_ == u'C' && flags_.size() >= 9) || userType_ == u'D';
    return readable && number <= flags_.size() && flags_.at(number - 1) == u'S';
}

bool ProgramRights::allows(UpdateKind operation) const
{
    switch (operation) {
    case UpdateKind::Modify:
        return flag(1) && flag(4);
    case UpdateKind::Insert:
        return flag(2);
    case UpdateKind::Delete:
        return flag(3);
    }
    return false;
}

bool ProgramRights::allowsAnyWrite() const
{
    return allows(UpdateKind::Modify) || allows(UpdateKind::Insert) || allows(UpdateKind::Delete);
}
