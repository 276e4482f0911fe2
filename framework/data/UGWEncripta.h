#pragma once

#include <QString>

// The digit coding in which another program of the suite stores the file-storage settings. It has
// no key: both sides share the fixed stages below, so the decoder must stay their exact inverse.

// Digit string as stored -> text. Raises EConvertError for a character that is not a digit.
QString DesencriptarCadena(const QString& cadena);
// Text -> digit string as stored, for seed data and tools; a character above code 999 raises
// EConvertError, since three digits cannot hold it.
QString EncriptarCadena(const QString& texto);

// The stages, in the order the decoder runs them.
// Reverses the whole text.
QString InvertirCadena(const QString& cadena);
// Nines' complement of every digit.
QString ComplementarDigitos(const QString& digitos);
// One character per group of three digits, each group read backwards; a trailing single digit is
// dropped and a trailing pair still makes a character.
QString DigitosACaracteres(const QString& digitos);
