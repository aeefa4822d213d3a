#pragma once
// The system's reason for a failed file operation as the user reads it: the common errors
// (no permission, no space, read-only, not found, name too long ...) in the menu language,
// others as the system words them. Every message that names a system reason takes it from here.

#include <QString>

// The reason for the error number.
QString systemFehlertext(int nummer);
// A reason the system or Qt already put into words (QFile::errorString(), strerror): a common
// one in the menu language, any other text unchanged.
QString systemFehlertext(const QString &beschreibung);

// The menu language of the reasons: German unless set to English.
void setzeSystemtextEnglisch(bool englisch);
