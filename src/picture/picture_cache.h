#pragma once
// Decoded picture files kept for reuse: showing a picture again (a page rebuilt, an element
// re-rendered after a drag, an undo) takes the decoded buffer from here instead of reading the
// file once more. One store serves every page window and whatever else shows album pictures.
//
// A picture is kept under its path and is served while the file's modification time and size
// are those it was read with; a changed file is read again. The store holds at most its bound
// of pixel memory: the pictures used least recently go first, and a picture larger than the
// whole bound is handed out but not kept. A buffer handed out stays valid for as long as its
// holder keeps it, also when the store has dropped it.
//
// A file refused for what its bytes are (damaged, too large, no picture: refusal::ofTheMoment is
// false) keeps that verdict while its modification time and size stay: asked for again, it gives
// no picture without being read, and letzteVerweigerung() tells the verdict as the load did. A
// refusal of the moment (a helper that ended, memory short) is never kept.
//
// Files are read as ladeBildInDib reads them (picture_loading.h). A path that names no
// existing file is handed to the loader every time (the loader may repair it) and its picture
// is not kept.

#include <QString>
#include <QStringList>

#include <memory>

class cDIBSection;

class PictureCache {
public:
    // 256 MB of pixels.
    static constexpr qint64 kDefaultBound = qint64(256) << 20;

    explicit PictureCache(qint64 boundBytes = kDefaultBound);
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The decoded picture of the file, shared and never changed; null when the file is missing
    // or cannot be decoded.
    std::shared_ptr<const cDIBSection> picture(const QString &path);

    // The picture of the file when the store holds it as the file is now (counted as a use,
    // as picture() counts it), without reading anything; null otherwise. What a view that can
    // make do with less than the whole picture asks first, before it reads the file its own way.
    std::shared_ptr<const cDIBSection> keptPicture(const QString &path);

    // Reads the existing files among paths that are not kept yet, several at a time on the
    // picture threads (picture_parallel.h), and keeps them as picture() would: what a window
    // about to show many pictures asks for first, so that it then finds them here one by one.
    // Metafiles, missing files and files that cannot be read are left to picture(), which
    // repairs paths and tells the user; so is a single file (nothing to share out). Stops taking
    // new files once the pictures read would fill the bound.
    void prefetch(const QStringList &paths);

    // Drops the file's picture (and verdict) when it is kept (a view that read a file for itself alone gives
    // back what it read).
    void forget(const QString &path);
    // Drops every kept picture.
    void clear();
    // A new bound; pictures beyond it are dropped at once.
    void setBound(qint64 boundBytes);
    qint64 bound() const;
    // Pixel memory of the kept pictures, in bytes.
    qint64 usedBytes() const;
    // How many times the store has read a file (or tried to) since it was made.
    int decodeCount() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The program's one store.
PictureCache &pictureCache();
