#pragma once
// The system's reason for a failed operation as the user reads it: in the menu language, every
// error a file, folder or process can meet (no permission, no space, read-only, not found, name
// too long, too many open files ...) in its own words, any other as a system error with its
// number and the system's words. Every message that names a system reason takes it from here.

#include <QString>

// Not one of the system's numbers: a name that a file of the program's making was to hold, or
// held, was taken by another user meanwhile (in a folder a group may write, any member may rename
// a file of his own over any name). The file is not where the program put it.
inline constexpr int kNameVergeben = 0x10000 + 1;

// The reason for the error number (kNameVergeben included).
QString systemFehlertext(int nummer);
// A reason the system or Qt already put into words (QFile::errorString(), strerror): in the
// menu language where it is the system's words for an error number, any other text unchanged.
QString systemFehlertext(const QString &beschreibung);
// The error number whose words (the system's or Qt's) `beschreibung` is; 0 for other text.
int systemFehlernummer(const QString &beschreibung);

// The reason a device gave (QFile::errorString()) for a failure whose error number was
// `nummer`: when the device gave none (Qt's "Unknown error", as after a write cut short on a
// full disk), the number's.
QString systemFehlertext(const QString &beschreibung, int nummer);

// The menu language of the reasons: German unless set to English.
void setzeSystemtextEnglisch(bool englisch);
bool systemtextEnglisch();
