#pragma once
// Small procedures that nearly every part of the program calls: file and folder tests,
// splitting of paths and separated lists, cleaning numbers typed into text boxes, the bytes of a
// colour, and the test-mode log.
//
// Paths: '/' and '\' both separate folders (a path written on Windows is taken apart at its
// backslashes); folders handed out end with '/'.

#include <QString>
#include <QStringList>
#include <QVariant>

// Appends one line (ending CR LF) to the test-mode log "Mirvot.txt" in the program folder.
// Callers write only while DebugLog is set.
void Protokoll(const QString &text);

// The path with every backslash taken as a folder separator ('/').
QString mitSchraegstrichen(const QString &Path);

// True when a file or folder exists at Path (one trailing separator is ignored); with NurDatei
// only regular files count. Never fails: every error of the file system gives false.
bool ExistFileOrFolder(const QString &Path, bool NurDatei);
// True when something that is no folder stands at Path (one trailing separator is ignored): a
// regular file, also a FIFO, a device or a socket, which a reader of documents refuses with its
// reason, where a file that is not there is not found.
bool stehtDateiDa(const QString &Path);

// True when the two paths name one file: the same text (after separators are made '/' and
// "." and ".." resolved), or two existing paths that lead to one file through links.
bool gleicheDatei(const QString &A, const QString &B);

// True when Path names an existing folder; empty or blank paths give false.
bool ExistFolder(const QString &Path);

// Splits a path into its folder (ending with '/') and its file name. An existing folder gives
// the folder and an empty file name; a bare name gives an empty folder.
void TeilePfad(const QString &Pfad, QString &Verzeichnis, QString &Datei);

// Splits the path of a file about to be written at its last separator into its folder (ending
// with '/', empty for a bare name) and its name, from the text alone: what stands at the name now
// (a folder, or a link to one, which the write replaces or refuses) does not count.
void teileDateipfad(const QString &Pfad, QString &Verzeichnis, QString &Datei);

// The name without its extension (the text before the last "."); empty when there is no ".".
QString OhneEndung(const QString &Dateiname);

// Splits Text at any of the one-character separators (an empty separator is not used) and trims
// the pieces of blanks. The pieces are Teile[0 .. Anzahl - 1]; Teile is grown when needed but
// never cleared, so entries beyond the pieces keep their old values. The first character of the
// text, and the first after each separator, is never a separator, nor is the last character of
// the remaining text: no empty piece arises.
void SplitByChars(QStringList &Teile, qint32 &Anzahl, const QString &Text, const QString &Trenner1,
                  const QString &Trenner2 = QString(), const QString &Trenner3 = QString(),
                  const QString &Trenner4 = QString(), const QString &Trenner5 = QString(),
                  const QString &Trenner6 = QString(), const QString &Trenner7 = QString());

// The number at the start of a text, as the album's number fields have always been read:
// leading blanks skipped, an optional sign, digits with "." as decimal point and an optional
// exponent; 0 when the text does not start with a number.
double zahlAmAnfang(const QString &Text);

// Cleans what was typed into a numeric text box (leading zeros, characters other than digits and
// a leading minus) and keeps it within Min..Max, telling the user (when Melden) through Meldung.
// An empty result becomes Min, or "0" when Min is the smallest Long (no lower limit).
QString PruefeZahlEingabe(const QString &Text, qint32 Min, qint32 Max, bool Melden);

// The red (lowest), green and blue bytes of a colour &HBBGGRR.
void FarbeZuRGB(qint32 Farbe, quint8 &R, quint8 &G, quint8 &B);
void FarbeZuRGBVar(const QVariant &Farbe, quint8 &R, quint8 &G, quint8 &B);

// A name (of a page, an album, a file) as a menu caption shows it: every '&' doubled, so that
// it shows as itself and makes no access key.
QString escapeMenuText(const QString &name);

// The number at the start of a text, as a numeric box's value is read: blanks before it are
// skipped, then an optional sign, digits with at most one decimal point and an optional
// exponent (E or D, a sign, digits) are taken, and reading stops at the first other character.
// 0 when the text starts with no number ("", "-", "abc"); a value beyond the double range is
// the largest double of its sign.
double fuehrenderZahlenwert(const QString &Text);
