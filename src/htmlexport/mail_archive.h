#pragma once
// The mail step of the HTML album run: the files the pages wrote (the run's record Geschrieben)
// and the scripts they load join the run's file list, the
// list is packed into "mm<album>.zip" in the output folder (off the window thread, the window
// answering meanwhile), and when the album says so a new mail names the archive as attachment.

#include "platform/zip/zip_files.h"

#include <QString>
#include <QStringList>

#include <functional>

class HtmlGeneratorLauf;

// The mail step (installed as the run's mail step by installiereHtmlMailSchritt).
void htmlMailSchritt(HtmlGeneratorLauf &Lauf);
void installiereHtmlMailSchritt();

// ZipFiles with the album's size limit (MailIgnorGroesse), reporting its outcome: a list too
// long, a failure, and the files left out because they lie outside RootDir.
ZipErgebnis zipFilesMitMeldung(const QStringList &Files, const QString &ZipName, const QString &RootDir,
                               const QString &ExcludeList, const ZipRueckrufe &Rueckrufe = {},
                               const std::function<void()> &Warten = {});

// How a program is started for the new mail: by default detached, with its arguments as a list
// (no shell). False when it could not be started. Tests put a recorder.
using MailStarter = std::function<bool(const QString &Programm, const QStringList &Argumente)>;
void setzeMailStarter(MailStarter Starter);

// Opens a new mail with the file as attachment ("xdg-email --subject Hallo --attach <Datei>");
// without a file, the mail has none. When no mail program can be started the user is told where
// the file lies.
void oeffneMail(const QString &Anhang);
