#pragma once
// Qt's own texts (the file, colour and font dialogs, their questions and buttons, the reasons
// Qt gives for a failed file operation) in the program's menu language.

#include <QString>

// German unless Sprache is "englisch" (exact), which gives Qt's own English texts.
void setzeQtSprache(const QString &Sprache);
