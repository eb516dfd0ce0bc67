#pragma once

#include <QString>

// An operator's PIN: 4 to 12 digits, kept only as an Argon2id string ("$argon2id$...").
namespace PinHash {

bool isValid(const QString& pin);
// "PIN 4 ile 12 arasında rakamdan oluşmalı." for a PIN that is not valid; empty otherwise.
QString problem(const QString& pin);

// Raises KorvelantError for a PIN that is not valid or when the library cannot hash.
QString hash(const QString& pin);
bool verify(const QString& stored, const QString& pin);

} // namespace PinHash
