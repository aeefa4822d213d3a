#pragma once
// Reading a file with plain system calls, as the benchmarks' peers read what the program reads.

#include <QByteArray>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plainreads {

// The bytes of the file read as a reader that knows their number reads them: open, the size
// from fstat, one read of that many bytes into a buffer of that size, close.
inline bool liesSoGross(const QByteArray &pfad, QByteArray &bytes)
{
    const int fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        bytes.resize(qsizetype(st.st_size));
        ok = ::read(fd, bytes.data(), size_t(st.st_size)) == st.st_size;
    }
    ::close(fd);
    return ok;
}

// The first `n` bytes of the file (all of a shorter one): open, one read, close.
inline bool liesAnfang(const QByteArray &pfad, QByteArray &bytes, qsizetype n)
{
    const int fd = ::open(pfad.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bytes.resize(n);
    const bool ok = ::read(fd, bytes.data(), size_t(n)) >= 0;
    ::close(fd);
    return ok;
}

} // namespace plainreads
