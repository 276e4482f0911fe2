/*
 * Reads the error's dynamic type, so a reference to the base still yields the derived class, and
 * demangles its name.
 */
#include "platform/core/ExceptionClassName.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <typeinfo>

QString exceptionClassName(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    // The demangler allocates with malloc, so the buffer must be released with free.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                                &std::free);
    return QString::fromLatin1(status == 0 ? demangled.get() : mangled);
}
