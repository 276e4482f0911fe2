#pragma once

#include <QString>
#include <exception>
#include <string>

// The error classes the suite's code raises and sorts. The exception handler tells the kinds apart
// by base class, so the tree below is part of the contract, not decoration.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), what_(message_.toStdString()) {}
    const QString& message() const noexcept { return message_; }
    void setMessage(const QString& message)
    {
        message_ = message;
        what_ = message_.toStdString();
    }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::string what_;
};

#define VX_EXCEPTION(Name, Base)                       \
    class Name : public Base {                         \
    public:                                            \
        explicit Name(QString message) : Base(std::move(message)) {} \
    }

// Raised to stop an operation without telling the user anything.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    explicit EAbort(QString message) : Exception(std::move(message)) {}
};

VX_EXCEPTION(EConvertError, Exception);
VX_EXCEPTION(EDatabaseError, Exception);
// A failed call to the application server; the message is the server's text.
VX_EXCEPTION(EOleError, Exception);
VX_EXCEPTION(EVariantError, Exception);
VX_EXCEPTION(EVariantTypeCastError, EVariantError);
VX_EXCEPTION(EVariantBadIndexError, EVariantError);
VX_EXCEPTION(EOutOfMemory, Exception);
// As on the original platform, running out of resources is a kind of running out of memory.
VX_EXCEPTION(EOutOfResources, EOutOfMemory);
VX_EXCEPTION(EListError, Exception);
VX_EXCEPTION(ERangeError, Exception);
VX_EXCEPTION(ERegistryException, Exception);
VX_EXCEPTION(EIniFileException, Exception);
VX_EXCEPTION(EInOutError, Exception);
VX_EXCEPTION(EFOpenError, EInOutError);
// Raised by the library loader and the shell helpers when a path or a document is refused.
VX_EXCEPTION(ESecurityError, Exception);

// Raises EAbort: the original platform's Abort.
[[noreturn]] inline void abortSilently() { throw EAbort(); }
