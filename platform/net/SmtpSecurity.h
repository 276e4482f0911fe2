#pragma once

// How the connection to the mail server is protected.
enum class SmtpSecurity {
    // Plain text throughout: only for a server that takes mail without a login.
    None,
    // A plain connection upgraded with STARTTLS before anything else is said; a server that does
    // not offer it is refused.
    StartTls,
    // TLS from the first byte (SMTPS).
    ImplicitTls,
};
