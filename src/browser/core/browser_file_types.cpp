/*
 * Builds the entries of the file-type list and turns a chosen entry back into its file pattern.
 * The two directions depend on the same texts: the three blanks put between pattern and
 * description are where the pattern is cut off again, and the three "Alle unterstützten" titles
 * are compared word for word. Media files are recognised separately, by the end of their name.
 */
#include "browser/core/browser_file_types.h"

namespace dateitypen {

QString allePictures()
{
    return QStringLiteral("*.bmp;*.ico;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.pcx;*.tga;*.wmf;*.emf;*.wbmp;*.pbm;*.pgm;"
                          "*.ppm;*.pbmraw;*.pgmraw;*.ppmraw;*.psd;*.jbig;*.jbg;*.ras;*.iff;*.lbm;*.cut;*.pcd;*.koala");
}

QString alleMedien()
{
    return QStringLiteral("*.mid;*.wav;*.avi;*.mpeg;*.mp3;*.mpg;*.mp2;*.mp1;*.cda");
}

QString alleDateien()
{
    return QStringLiteral("*.bmp;*.ico;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.pcx;*.tga;*.wmf;*.emf;*.mid;*.wav;*.avi;"
                          "*.mpeg;*.mp3;*.mpg;*.mp2;*.mp1;*.cda;*.wbmp;*.pbm;*.pgm;*.ppm;*.pbmraw;*.pgmraw;*.ppmraw;*.psd;"
                          "*.jbig;*.jbg;*.ras;*.iff;*.lbm;*.cut;*.pcd;*.koala");
}

QStringList eintraege()
{
    static const char *const einzeln[][2] = {
        {"*.bmp", "Windows Bitmap"},
        {"*.ico", "Windows Icon"},
        {"*.gif", "Compuserve Bitmap"},
        {"*.jpg;*.jpeg", "Joint Photographic Experts Group"},
        {"*.png", "Portable Network Graphics"},
        {"*.pcx", "Zsoft Paintbrush"},
        {"*.tga", "Tagged Image File Format"},
        {"*.wmf", "Windows Metafile"},
        {"*.emf", "Windows Enhanced Metafile"},
        {"*.wbmp", "Wireless Bitmap"},
        {"*.pbm", "Portable Bitmap"},
        {"*.pgm", "Portable Greymap"},
        {"*.ppm", "Portable Pixmap"},
        {"*.pbmraw", "Binary version of .PBM"},
        {"*.pgmraw", "Binary version of .PGM"},
        {"*.ppmraw", "Binary version of .PPM"},
        {"*.psd", "Adobe Photoshop Document"},
        {"*.jbig;*.jbg", "Joint Bi-level Image experts Group"},
        {"*.ras", "Sun Raster File"},
        {"*.iff", "Interchanged File Format"},
        {"*.pcd", "Kodak Photo CD"},
        {"*.lbm", "Deluxe Paint package"},
        {"*.koala", "Commodore 64 Grafikformat"},
        {"*.cut", "Dr.Halo bitmap"},
    };
    // Position matters in this list: the titles take 0 to 2, the picture pattern 3, the single
    // types 4 to 27, and the last three 28 to 30. An entry put in earlier moves the ones behind
    // it.
    QStringList liste{QStringLiteral("Alle unterstützten Bilddateien"), QStringLiteral("Alle unterstützten Mediadateien"),
                      QStringLiteral("Alle unterstützten Dateien"), allePictures()};
    for (const auto &e : einzeln)
        liste.append(QString::fromUtf8(e[0]) + QStringLiteral("   ") + QString::fromUtf8(e[1]));
    liste << alleMedien() << alleDateien() << QStringLiteral("*.*");
    return liste;
}

QString musterFuer(const QString &eintrag)
{
    const QString klein = eintrag.toLower();
    if (klein == QLatin1String("albumvorlagen"))
        return QStringLiteral("*.jpg");
    // A title reworded in eintraege must be reworded here in lower case too, or its text would
    // itself be returned as the pattern.
    if (klein == QStringLiteral("alle unterstützten bilddateien"))
        return allePictures();
    if (klein == QStringLiteral("alle unterstützten mediadateien"))
        return alleMedien();
    if (klein == QStringLiteral("alle unterstützten dateien"))
        return alleDateien();
    // Cut from the entry as given, not from the lower-case copy. "*.png   Portable Network
    // Graphics" gives "*.png"; "*.*" has no three blanks and comes back whole.
    const qsizetype drei = eintrag.indexOf(QStringLiteral("   "));
    return drei < 0 ? eintrag : eintrag.left(drei);
}

bool istMediendatei(const QString &name)
{
    // Each ending must have exactly four characters to match, so "mpeg" stands without its dot:
    // "film.mpeg" ends in "mpeg", "film.MPG" in ".mpg" once lowered.
    static const QStringList endungen = {QStringLiteral(".mid"), QStringLiteral(".wav"), QStringLiteral(".avi"),
                                         QStringLiteral("mpeg"), QStringLiteral(".mp3"), QStringLiteral(".mpg"),
                                         QStringLiteral(".mp2"), QStringLiteral(".mp1"), QStringLiteral(".cda")};
    return endungen.contains(name.right(4).toLower());
}

} // namespace dateitypen
