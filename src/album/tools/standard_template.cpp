// Writes the standard template "Album.vor" with the program's own writer: the album defaults,
// with its pictures named bare, so that they are looked for in the program folder.
//     mm_standardvorlage <target file>

#include "album/album_documents.h"
#include "album/album_files.h"
#include "base/globals.h"
#include "base/message.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Album.vor>\n", argv[0]);
        return 2;
    }
    setzeMeldungsHandler([](const QString &text, int, const QString &) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return 0;
    });
    AppPfad.clear(); // picture names without a folder
    LadeStandards();
    const QString ziel = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    return SpeicherDatei(ziel, 0) ? 0 : 1;
}
