// zlib streams as PNG chunks carry them: what is deflated inflates to the same bytes; a stream
// that is cut, damaged or larger than the caller's bound is refused, and a small stream that
// would inflate to far more than the bound is refused without taking that memory; where the
// text of an iTXt chunk starts.

#include "picture/zlib_stream.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>

namespace {

// Bytes that deflate poorly, so that a cut anywhere falls inside coded data.
QByteArray gemischt(qsizetype n)
{
    QByteArray b(n, '\0');
    quint32 x = 0x2545F491;
    for (qsizetype i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x >> 24);
    }
    return b;
}

// A zlib stream of n zero bytes, made without ever holding them.
QByteArray nullenStrom(qint64 n)
{
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
    static const char nullen[65536] = {};
    QByteArray strom;
    char stueck[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        const uInt jetzt = uInt(std::min<qint64>(n, sizeof nullen));
        n -= jetzt;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(nullen));
        z.avail_in = jetzt;
        do {
            z.next_out = reinterpret_cast<Bytef *>(stueck);
            z.avail_out = sizeof stueck;
            rc = deflate(&z, n == 0 ? Z_FINISH : Z_NO_FLUSH);
            strom.append(stueck, qsizetype(sizeof stueck - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return strom;
}

// The most memory this process has held so far, in KiB.
long hoechsterSpeicherKiB()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

TEST(ZlibStream, WhatItDeflatesInflatesToTheSameBytes)
{
    for (const QByteArray &daten :
         {QByteArray(), QByteArray("x"), QByteArray(100000, 'a'), gemischt(70000) + QByteArray(5000, ' ')}) {
        const QByteArray strom = zlibstream::deflated(daten);
        ASSERT_FALSE(strom.isEmpty());
        QByteArray zurueck("vorher");
        ASSERT_TRUE(zlibstream::inflated(strom.constData(), strom.size(), zurueck, daten.size()));
        EXPECT_EQ(zurueck, daten);
    }
}

TEST(ZlibStream, DeflatesAtTheStrongestLevel)
{
    const QByteArray strom = zlibstream::deflated(QByteArray(10000, 'a'));
    // The zlib header: deflate with a 32 KiB window, the level flags saying "maximum".
    ASSERT_GE(strom.size(), 2);
    EXPECT_EQ(quint8(strom[0]), 0x78);
    EXPECT_EQ(quint8(strom[1]), 0xDA);
    EXPECT_LT(strom.size(), 100);
}

TEST(ZlibStream, TakesAStreamOfItsBoundAndRefusesOneByteMore)
{
    const QByteArray daten = gemischt(40000);
    const QByteArray strom = zlibstream::deflated(daten);
    QByteArray out;
    EXPECT_TRUE(zlibstream::inflated(strom.constData(), strom.size(), out, 40000));
    EXPECT_EQ(out, daten);
    EXPECT_FALSE(zlibstream::inflated(strom.constData(), strom.size(), out, 39999));
    EXPECT_FALSE(zlibstream::inflated(strom.constData(), strom.size(), out, 0));
}

TEST(ZlibStream, RefusesAStreamCutAnywhere)
{
    const QByteArray strom = zlibstream::deflated(gemischt(3000));
    QByteArray out;
    for (qsizetype n = 0; n < strom.size(); ++n)
        EXPECT_FALSE(zlibstream::inflated(strom.constData(), n, out, 1 << 20)) << "cut after " << n << " bytes";
}

TEST(ZlibStream, RefusesDamagedStreams)
{
    const QByteArray gut = zlibstream::deflated(QByteArray("Ein Text, der in einem PNG-Block steht."));
    QByteArray kopf = gut;
    kopf[0] = char(0x79); // no deflate method
    QByteArray pruefsumme = gut;
    pruefsumme[pruefsumme.size() - 1] = char(pruefsumme[pruefsumme.size() - 1] ^ 0x01);
    const QByteArray roh = gut.mid(2); // the deflate data without the zlib header
    QByteArray out;
    for (const QByteArray &strom : {kopf, pruefsumme, roh, gemischt(500)})
        EXPECT_FALSE(zlibstream::inflated(strom.constData(), strom.size(), out, 1 << 20));
}

TEST(ZlibStream, RefusesAStreamLargerThanItsBoundWithoutTakingItsMemory)
{
    // 2 MiB within a bound of 2 MiB inflate; the same stream of zeros 64 MiB long is refused
    // under a bound of 1 MiB, long before its bytes would have been held.
    const QByteArray klein = nullenStrom(2 << 20);
    QByteArray out;
    ASSERT_TRUE(zlibstream::inflated(klein.constData(), klein.size(), out, 2 << 20));
    EXPECT_EQ(out, QByteArray(2 << 20, '\0'));
    out.clear();
    out.squeeze();

    const QByteArray gross = nullenStrom(qint64(64) << 20);
    ASSERT_LT(gross.size(), 1 << 20);
    const long vorher = hoechsterSpeicherKiB();
    EXPECT_FALSE(zlibstream::inflated(gross.constData(), gross.size(), out, 1 << 20));
    EXPECT_LT(hoechsterSpeicherKiB() - vorher, 32 * 1024);
}

TEST(ZlibStream, FindsWhereTheTextOfAnITxtChunkStarts)
{
    const QByteArray kopf = QByteArray("XML:com.adobe.xmp", 17) + '\0';
    bool komprimiert = false;
    const QByteArray gepackt = kopf + QByteArray("\x01\x00", 2) + "de" + '\0' + "Titel" + '\0' + "Text";
    EXPECT_EQ(zlibstream::iTxtTextStart(gepackt, komprimiert), gepackt.size() - 4);
    EXPECT_TRUE(komprimiert);
    const QByteArray offen = kopf + QByteArray("\x00\x00\x00\x00", 4) + "Text";
    EXPECT_EQ(zlibstream::iTxtTextStart(offen, komprimiert), kopf.size() + 4);
    EXPECT_FALSE(komprimiert);
    // Cut before the text: no keyword, no flags, no end of the language or of the translated
    // keyword.
    for (const QByteArray &kaputt : {QByteArray("\0\0\0\0\0", 5), kopf + '\x01', kopf + QByteArray("\x01\x00", 2) + "de",
                                     kopf + QByteArray("\x01\x00", 2) + "de" + '\0' + "Titel"})
        EXPECT_EQ(zlibstream::iTxtTextStart(kaputt, komprimiert), -1);
}

} // namespace
