#include "picture/refusal_reasons.h"

#include <array>

namespace refusal {

namespace {

const QString kDamaged = QStringLiteral("Die Bilddaten sind beschädigt.");
const QString kCutShort = QStringLiteral("Die Datei ist abgeschnitten.");
const QString kTooLargeForItsBytes = QStringLiteral("Das Bild ist größer, als seine Bytes fassen können.");
const QString kCompressionNotRead = QStringLiteral("Die Kompression dieses Bildes kann das Programm nicht lesen.");
const QString kTooLarge = QStringLiteral("Das Bild ist größer, als das Programm Bilder lesen kann.");
const QString kNotEnoughMemory = QStringLiteral("Für das Bild reicht der Speicher nicht.");
const QString kMissing = QStringLiteral("Die Datei wurde nicht gefunden.");
const QString kNotAFile = QStringLiteral("Der Pfad nennt keine gewöhnliche Datei.");
const QString kCannotOpen = QStringLiteral("Die Datei lässt sich nicht öffnen.");
const QString kNotAPicture = QStringLiteral("Die Datei enthält kein Bild, das das Programm lesen kann.");
const QString kDecoderEnded = QStringLiteral("Beim Lesen der Bilddaten ist der Dekoder abgestürzt.");
const QString kTookTooLong = QStringLiteral("Das Lesen des Bildes hat zu lange gedauert und wurde abgebrochen.");
const QString kDecoderNotStarted = QStringLiteral("Der Dekoder des Programms lässt sich nicht starten.");

QString worded(const QString &sentence, const QString &found)
{
    if (isWorded(found))
        return found;
    if (found.isEmpty())
        return sentence;
    return sentence + QStringLiteral(" (Details: ") + found + QLatin1Char(')');
}

bool says(const QString &found, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (found.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString damaged(const QString &found) { return worded(kDamaged, found); }
QString cutShort(const QString &found) { return worded(kCutShort, found); }
QString tooLargeForItsBytes(const QString &found) { return worded(kTooLargeForItsBytes, found); }
QString compressionNotRead(const QString &found) { return worded(kCompressionNotRead, found); }
QString tooLarge(const QString &found) { return worded(kTooLarge, found); }
QString notEnoughMemory(const QString &found) { return worded(kNotEnoughMemory, found); }
QString missing(const QString &found) { return worded(kMissing, found); }
QString notAFile(const QString &found) { return worded(kNotAFile, found); }
QString cannotOpen(const QString &found) { return worded(kCannotOpen, found); }
QString notAPicture(const QString &found) { return worded(kNotAPicture, found); }
QString decoderEnded(const QString &found) { return worded(kDecoderEnded, found); }
QString tookTooLong(const QString &found) { return worded(kTookTooLong, found); }
QString decoderNotStarted(const QString &found) { return worded(kDecoderNotStarted, found); }

QString ofCodec(const QString &found)
{
    if (found.isEmpty() || isWorded(found))
        return found;
    // The libraries' own phrases for each kind (libtiff, libpng, libjpeg, FreeImage, Qt's readers
    // and the program's own readers).
    if (says(found, {"not enough memory", "out of memory", "insufficient memory", "memory allocation"}))
        return notEnoughMemory(found);
    if (says(found, {"cannot open the file", "permission denied", "cannot read the file"}))
        return cannotOpen(found);
    if (says(found, {"scheme not implemented", "not configured", "compression scheme", "unsupported compression",
                     "compression is not supported", "unknown compression", "compression not supported",
                     "unsupported codec", "codec is not"}))
        return compressionNotRead(found);
    if (says(found, {"outside the allowed", "is not allowed", "too large", "image too big", "maximum supported"}))
        return tooLarge(found);
    if (says(found, {"bytes can hold", "cannot hold", "can hold only"}))
        return tooLargeForItsBytes(found);
    if (says(found, {"premature end", "end before", "ends before", "end early", "ends early", "unexpected end",
                     "end of file", "end-of-file", "truncated", "cut short", "read error", "lies outside the file",
                     "is incomplete", "not all in the file"}))
        return cutShort(found);
    return damaged(found);
}

namespace {

// The sentence a worded reason starts with; empty for any other text.
QString sentenceOf(const QString &reason)
{
    static const std::array sentences{kDamaged, kCutShort, kTooLargeForItsBytes, kCompressionNotRead,
                                      kTooLarge, kNotEnoughMemory, kMissing, kNotAFile, kCannotOpen, kNotAPicture,
                                      kDecoderEnded, kTookTooLong, kDecoderNotStarted};
    for (const QString &s : sentences)
        if (reason.startsWith(s))
            return s;
    return {};
}

} // namespace

bool isWorded(const QString &reason)
{
    return !sentenceOf(reason).isEmpty();
}

QString detailOf(const QString &reason)
{
    const QString sentence = sentenceOf(reason);
    const QString open = sentence + QStringLiteral(" (Details: ");
    if (sentence.isEmpty() || !reason.startsWith(open) || !reason.endsWith(QLatin1Char(')')))
        return {};
    return reason.mid(open.size(), reason.size() - open.size() - 1);
}

} // namespace refusal
