#pragma once
// Which computer this is, as the names of what the program leaves in shared folders say.

#include <QString>

// A short id of this computer, the same in every run on it: 8 hexadecimal digits made from the
// machine's id and its host name. The program's temporary names and the records of what it made
// carry it, so that what a run on another computer writes into a shared folder is never taken
// for a leftover of this one.
QString computerTag();
