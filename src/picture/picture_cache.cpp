#include "picture/picture_cache.h"

#include "picture/dib_section.h"
#include "picture/picture_loading.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <list>

namespace {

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
        const bool ok = LadeBildInDib(*dib, path);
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
    }

    auto dib = std::make_shared<cDIBSection>();
    const bool ok = LadeBildInDib(*dib, path);
    QMutexLocker lock(&d->mutex);
    ++d->decodes;
    if (!ok)
        return nullptr;
    std::shared_ptr<const cDIBSection> picture = std::move(dib);
    const qint64 bytes = pixelBytes(*picture);
    if (bytes <= d->bound && !d->byPath.contains(key)) {
        d->order.push_front(Eintrag{key, modified, fileSize, picture, bytes});
        d->byPath.insert(key, d->order.begin());
        d->used += bytes;
        d->trim();
    }
    return picture;
}

void PictureCache::clear()
{
    QMutexLocker lock(&d->mutex);
    d->order.clear();
    d->byPath.clear();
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
