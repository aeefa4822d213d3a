#pragma once
// TIFF files written by libtiff in memory.

#include "picture/tiff_memory.h"

#include <QByteArray>

#include <functional>

namespace tiffwritten {

// The file libtiff writes in memory (`mode` "w", or "w8" for a BigTIFF) where `write` sets its
// tags and writes its data; empty where libtiff cannot start or `write` fails.
inline QByteArray written(const std::function<bool(TIFF *)> &write, const char *mode = "w")
{
    tiffmemory::MemoryFile f;
    f.writable = true;
    tiffmemory::Messages m;
    {
        tiffmemory::Tiff tif = tiffmemory::openTiff(f, mode, m);
        if (!tif || !write(tif.get()))
            return {};
    }
    return f.bytes;
}

} // namespace tiffwritten
