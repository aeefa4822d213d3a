#pragma once
// The work folder of one panorama window and the names of its work files.
//
// Each window works in a folder of its own below "PanoTemp" in the program folder, made when
// the object is made and removed with everything in it when the object goes, so two windows
// or two running programs never share work files. Every picture of the list has two work
// files there: the preview "MMPano<name>.jpg" (200 rows high) and the full-size copy
// "MMcopy<name>.jpg", <name> being the picture's file name with its extension replaced by
// "jpg". A name another picture already took gets the first free number before its extension
// (a.png after a.jpg: "MMcopya_2.jpg"), so two pictures never share work files.
//
// Beside the folder the object holds the store of the full-size pictures and previews the import
// made for the drawings (pano_picture_store.h), emptied with every new import and gone with the
// object.

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class PanoBildspeicher;
class QTemporaryDir;

class PanoArbeitsdateien
{
public:
    // Makes a fresh folder below "PanoTemp" of the program folder (AppPfad, or the program
    // folder when AppPfad is not set). ok() tells whether it could be made.
    PanoArbeitsdateien();
    // The same with a store of the given bound.
    explicit PanoArbeitsdateien(qint64 speicherGrenze);
    ~PanoArbeitsdateien();
    PanoArbeitsdateien(const PanoArbeitsdateien &) = delete;
    PanoArbeitsdateien &operator=(const PanoArbeitsdateien &) = delete;

    bool ok() const;
    // The work folder, ending with '/'.
    QString ordner() const;
    // The record dump "temp1.mmp" in the work folder.
    QString Panodatei() const;

    // The pictures and previews kept for the drawings. A store of kept decodes, not part of
    // what the object is: the drawing, which only reads the work files, takes from it.
    PanoBildspeicher &bilder() const;

    // Forgets every name given out and every picture kept (a new import starts).
    void vergiss();
    // Gives the picture at sFile its work-file name, unless it has one already.
    void vergib(const QString &sFile);

    // The work file of the picture sFile: typ 0 the preview, 1 the full-size copy, anything
    // else an empty text. A picture that was never given a name gets the plain name.
    QString GetTempFile(const QString &sFile, int typ) const;

    // The name part of the work files of sFile by the plain rule: the file name with
    // everything after its last "." replaced by "jpg" (a name without "." stays as it is).
    static QString grundname(const QString &sFile);

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QHash<QString, QString> m_namen; // source path -> name part
    QSet<QString> m_vergeben;
    std::unique_ptr<PanoBildspeicher> m_bilder;
};
