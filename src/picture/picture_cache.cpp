#include "picture/picture_cache.h"

#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "picture/picture_parallel.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <atomic>
#include <vector>

#include <list>

namespace {

// The verdict on a file that gave no picture for what its bytes are (refusal::ofTheMoment is
// false): it stands while the file keeps its modification time and size.
struct Urteil {
    QDateTime modified;
    qint64 fileSize = 0;
    refusal::Refusal grund;
};

// The most verdicts kept: a small record each; past it they are all forgotten (a file is then
// read once more).
constexpr int kMostVerdicts = 4096;

struct Eintrag {
    QString path;
    QDateTime modified;
    qint64 fileSize = 0;
    std::shared_ptr<const cDIBSection> picture;
    qint64 bytes = 0;
};

qint64 pixelBytes(const cDIBSection &dib)
{
    return qint64(dib.byteCount());
}

} // namespace

struct PictureCache::Private {
    mutable QMutex mutex;
    qint64 bound = kDefaultBound;
    qint64 used = 0;
    int decodes = 0;
    // Most recently used first.
    std::list<Eintrag> order;
    QHash<QString, std::list<Eintrag>::iterator> byPath;
    QHash<QString, Urteil> verdicts;

    void remove(std::list<Eintrag>::iterator it)
    {
        used -= it->bytes;
        byPath.remove(it->path);
        order.erase(it);
    }

    void trim()
    {
        while (used > bound && !order.empty())
            remove(std::prev(order.end()));
    }

    // Keeps picture under key unless it is too large or kept already; with the mutex held.
    void keep(const QString &key, const QDateTime &modified, qint64 fileSize,
              const std::shared_ptr<const cDIBSection> &picture)
    {
        const qint64 bytes = pixelBytes(*picture);
        if (bytes <= bound && !byPath.contains(key)) {
            order.push_front(Eintrag{key, modified, fileSize, picture, bytes});
            byPath.insert(key, order.begin());
            used += bytes;
            trim();
        }
    }

    // True when the file's picture is kept as it is now; with the mutex held.
    bool isKept(const QString &key, const QDateTime &modified, qint64 fileSize) const
    {
        const auto found = byPath.constFind(key);
        return found != byPath.constEnd() && (*found)->modified == modified && (*found)->fileSize == fileSize;
    }
};

PictureCache::PictureCache(qint64 boundBytes)
    : d(std::make_unique<Private>())
{
    d->bound = std::max<qint64>(0, boundBytes);
}

PictureCache::~PictureCache() = default;

std::shared_ptr<const cDIBSection> PictureCache::picture(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        // Nothing to key it by: the loader looks for the file (and may repair the path).
        auto dib = std::make_shared<cDIBSection>();
        const bool ok = ladeBildInDib(*dib, path);
        QMutexLocker lock(&d->mutex);
        ++d->decodes;
        return ok ? dib : nullptr;
    }
    const QString key = info.absoluteFilePath();
    const QDateTime modified = info.lastModified();
    const qint64 fileSize = info.size();
    {
        QMutexLocker lock(&d->mutex);
        const auto found = d->byPath.constFind(key);
        if (found != d->byPath.constEnd()) {
            const auto it = *found;
            if (it->modified == modified && it->fileSize == fileSize) {
                d->order.splice(d->order.begin(), d->order, it);
                return it->picture;
            }
            // The file has changed since it was read.
            d->remove(it);
        }
        // A file refused for what its bytes are is refused again with its verdict, unread, while
        // it is unchanged (a large file its header refuses as much as a damaged one).
        const auto judged = d->verdicts.constFind(key);
        if (judged != d->verdicts.constEnd()) {
            if (judged->modified == modified && judged->fileSize == fileSize) {
                const refusal::Refusal grund = judged->grund;
                lock.unlock();
                setzeLetzteVerweigerung(grund);
                return nullptr;
            }
            d->verdicts.erase(judged);
        }
    }

    auto dib = std::make_shared<cDIBSection>();
    const bool ok = ladeBildInDib(*dib, path);
    const std::optional<refusal::Refusal> grund = ok ? std::nullopt : letzteVerweigerung();
    QMutexLocker lock(&d->mutex);
    ++d->decodes;
    if (!ok) {
        if (grund && !refusal::ofTheMoment(grund->kind) && !letzteBilddateiFehlte()) {
            if (d->verdicts.size() >= kMostVerdicts)
                d->verdicts.clear();
            d->verdicts.insert(key, Urteil{modified, fileSize, *grund});
        }
        return nullptr;
    }
    std::shared_ptr<const cDIBSection> picture = std::move(dib);
    d->keep(key, modified, fileSize, picture);
    return picture;
}

std::shared_ptr<const cDIBSection> PictureCache::keptPicture(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return nullptr;
    const QString key = info.absoluteFilePath();
    QMutexLocker lock(&d->mutex);
    if (!d->isKept(key, info.lastModified(), info.size()))
        return nullptr;
    const auto it = *d->byPath.constFind(key);
    d->order.splice(d->order.begin(), d->order, it);
    return it->picture;
}

void PictureCache::prefetch(const QStringList &paths)
{
    struct Datei {
        QString path, key;
        QDateTime modified;
        qint64 size = 0;
    };
    std::vector<Datei> offen;
    QSet<QString> gesehen;
    for (const QString &path : paths) {
        const QString e = path.right(4).toLower();
        if (path.isEmpty() || e == QLatin1String(".wmf") || e == QLatin1String(".emf"))
            continue;
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        Datei f{path, info.absoluteFilePath(), info.lastModified(), info.size()};
        if (gesehen.contains(f.key))
            continue;
        gesehen.insert(f.key);
        QMutexLocker lock(&d->mutex);
        if (!d->isKept(f.key, f.modified, f.size))
            offen.push_back(std::move(f));
    }
    if (offen.size() < 2)
        return;
    // Bytes read so far: once they reach the bound, later pictures would only push out earlier
    // ones before the window asks for them.
    std::atomic<qint64> gelesen{0};
    const qint64 grenze = bound();
    picpar::forEachRow(0, int(offen.size()), qint64(1) << 22, [&](int i) {
        if (gelesen.load() >= grenze)
            return;
        const Datei &f = offen[std::size_t(i)];
        auto dib = std::make_shared<cDIBSection>();
        const bool ok = ladeBildFuerHintergrund(*dib, f.path);
        QMutexLocker lock(&d->mutex);
        ++d->decodes;
        if (!ok)
            return;
        gelesen += pixelBytes(*dib);
        d->keep(f.key, f.modified, f.size, std::move(dib));
    });
}

void PictureCache::forget(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString key = QFileInfo(path).absoluteFilePath();
    // The picture goes outside the lock.
    std::shared_ptr<const cDIBSection> gone;
    QMutexLocker lock(&d->mutex);
    d->verdicts.remove(key);
    const auto found = d->byPath.constFind(key);
    if (found == d->byPath.constEnd())
        return;
    gone = (*found)->picture;
    d->remove(*found);
    lock.unlock();
}

void PictureCache::clear()
{
    QMutexLocker lock(&d->mutex);
    d->order.clear();
    d->byPath.clear();
    d->verdicts.clear();
    d->used = 0;
}

void PictureCache::setBound(qint64 boundBytes)
{
    QMutexLocker lock(&d->mutex);
    d->bound = std::max<qint64>(0, boundBytes);
    d->trim();
}

qint64 PictureCache::bound() const
{
    QMutexLocker lock(&d->mutex);
    return d->bound;
}

qint64 PictureCache::usedBytes() const
{
    QMutexLocker lock(&d->mutex);
    return d->used;
}

int PictureCache::decodeCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->decodes;
}

PictureCache &pictureCache()
{
    static PictureCache cache;
    return cache;
}
