#pragma once

#include <QString>
#include <exception>

// The class of an error object as the user is shown it ("ESmtpError", "EDatabaseError"): the
// suite's messages name it beside the error's text.
QString exceptionClassName(const std::exception& error);
