// Writes the options file "optionen" that a new program folder is seeded with: every field as a
// missing file would give it after the start defaults, and a grid of 10 x 10 pixels, so that
// "Raster verwenden" snaps and the arrow keys move by the grid from the first start on.
//     mm_standardoptionen <target file>

#include "base/program_options.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <optionen>\n", argv[0]);
        return 2;
    }
    ProgrammOptionen o;
    wendeStartwerteAn(o);
    o.RasterBreite = 10;
    o.RasterHoehe = 10;
    const QString ziel = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    return recordfile::save(ziel, nullptr, o) ? 0 : 1;
}
