#include "picture/refusal_reasons.h"

#include "platform/system_error.h"

#include <QDataStream>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstring>

namespace refusal {

namespace {

constexpr int kKinds = int(kLastKind) + 1;

const std::array<QString, kKinds> &sentences()
{
    static const std::array<QString, kKinds> s{
        QStringLiteral("Die Bilddaten sind beschädigt."),
        QStringLiteral("Die Datei ist abgeschnitten."),
        QStringLiteral("Das Bild ist größer, als seine Bytes fassen können."),
        QStringLiteral("Die Kompression dieses Bildes kann das Programm nicht lesen."),
        QStringLiteral("Das Bild ist in mehr Durchgänge (Scans) aufgeteilt, als eine Kamera oder ein Programm schreibt."),
        QStringLiteral("Das Bild ist größer, als das Programm Bilder lesen kann."),
        QStringLiteral("Für das Bild reicht der Speicher nicht."),
        QStringLiteral("Die Datei wurde nicht gefunden."),
        QStringLiteral("Der Pfad nennt keine gewöhnliche Datei."),
        QStringLiteral("Die Datei lässt sich nicht öffnen."),
        QStringLiteral("Die Datei enthält kein Bild, das das Programm lesen kann."),
        QStringLiteral("Beim Lesen der Bilddaten ist der Dekoder abgestürzt."),
        QStringLiteral("Das Lesen des Bildes hat zu lange gedauert und wurde abgebrochen."),
        QStringLiteral("Der Dekoder des Programms lässt sich nicht starten."),
        QStringLiteral("Das gedrehte Bild lässt sich nicht kodieren."),
        QStringLiteral("Das Lesen des Bildes wurde abgebrochen."),
        QStringLiteral("Bilder dieses Farbmodells und dieser Tiefe kann das Programm nicht lesen."),
        QStringLiteral("Der Dekoder hat beim Lesen mehr getan, als sein Auftrag erlaubt, und wurde beendet."),
        QStringLiteral("Das System lässt keinen weiteren Prozess zu."),
        QStringLiteral("Die Antwort des Dekoders passte nicht zu seinem Auftrag; er wurde beendet."),
    };
    return s;
}

const QString kDetailsOpen = QStringLiteral(" (Details: ");

} // namespace

QString sentence(Kind kind)
{
    const int i = int(kind);
    return i >= 0 && i < kKinds ? sentences()[std::size_t(i)] : sentences()[0];
}

bool ofTheMoment(Kind kind)
{
    switch (kind) {
    case Kind::Damaged:
    case Kind::CutShort:
    case Kind::TooLargeForItsBytes:
    case Kind::CompressionNotRead:
    case Kind::KindNotRead:
    case Kind::TooManyScans:
    case Kind::TooLarge:
    case Kind::NotAPicture: return false;
    case Kind::NotEnoughMemory:
    case Kind::Missing:
    case Kind::NotAFile:
    case Kind::CannotOpen:
    case Kind::DecoderEnded:
    case Kind::TookTooLong:
    case Kind::DecoderNotStarted:
    case Kind::NotCoded:
    case Kind::BrokenOff:
    case Kind::DecoderOverstepped:
    case Kind::SystemRefusedProcess:
    case Kind::AnswerNotFitting: return true;
    }
    return false;
}

bool worthATryAlone(Kind kind)
{
    return kind == Kind::NotEnoughMemory || kind == Kind::TookTooLong || kind == Kind::DecoderNotStarted
           || kind == Kind::SystemRefusedProcess;
}

QString Refusal::text() const
{
    QString t = sentence(kind);
    // The system's reason in the user's words; a missing file's "not found" the sentence says.
    if (systemError != 0 && !(kind == Kind::Missing && systemError == ENOENT))
        t += QLatin1Char(' ') + systemFehlertext(systemError) + QLatin1Char('.');
    if (detail.isEmpty())
        return t;
    return t + kDetailsOpen + detail + QLatin1Char(')');
}

Kind kindOfOpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return Kind::Missing;
    case EISDIR:
    case ENXIO:
    case ENODEV: return Kind::NotAFile;
    case ENOMEM: return Kind::NotEnoughMemory;
    default: return Kind::CannotOpen;
    }
}

Refusal ofUnopened(const QString &path, const QString &found, int error)
{
    const QFileInfo info(path);
    return {!info.exists() ? Kind::Missing : !info.isFile() ? Kind::NotAFile : Kind::CannotOpen, found, error};
}

Refusal ofOpenError(const QString &path, int error)
{
    const Kind kind = kindOfOpenError(error);
    if (kind == Kind::Missing && error == ENOENT)
        return {kind, QStringLiteral("File not found: ") + path, error};
    return {kind, QStringLiteral("Cannot open the file: ") + QString::fromLocal8Bit(std::strerror(error)), error};
}

Refusal ofReadError(int error)
{
    return {Kind::CannotOpen, QStringLiteral("Cannot read the file: ") + QString::fromLocal8Bit(std::strerror(error)), error};
}

namespace {

QString worded(Kind kind, const QString &found)
{
    return Refusal{kind, found}.text();
}

} // namespace

QString damaged(const QString &found) { return worded(Kind::Damaged, found); }
QString cutShort(const QString &found) { return worded(Kind::CutShort, found); }
QString tooLargeForItsBytes(const QString &found) { return worded(Kind::TooLargeForItsBytes, found); }
QString compressionNotRead(const QString &found) { return worded(Kind::CompressionNotRead, found); }
QString tooManyScans(const QString &found) { return worded(Kind::TooManyScans, found); }
QString tooLarge(const QString &found) { return worded(Kind::TooLarge, found); }
QString notEnoughMemory(const QString &found) { return worded(Kind::NotEnoughMemory, found); }
QString missing(const QString &found) { return worded(Kind::Missing, found); }
QString notAFile(const QString &found) { return worded(Kind::NotAFile, found); }
QString cannotOpen(const QString &found) { return worded(Kind::CannotOpen, found); }
QString notAPicture(const QString &found) { return worded(Kind::NotAPicture, found); }
QString decoderEnded(const QString &found) { return worded(Kind::DecoderEnded, found); }
QString tookTooLong(const QString &found) { return worded(Kind::TookTooLong, found); }
QString decoderNotStarted(const QString &found) { return worded(Kind::DecoderNotStarted, found); }
QString brokenOff(const QString &found) { return worded(Kind::BrokenOff, found); }
QString kindNotRead(const QString &found) { return worded(Kind::KindNotRead, found); }
QString decoderOverstepped(const QString &found) { return worded(Kind::DecoderOverstepped, found); }
QString systemRefusedProcess(const QString &found) { return worded(Kind::SystemRefusedProcess, found); }
QString answerNotFitting(const QString &found) { return worded(Kind::AnswerNotFitting, found); }

} // namespace refusal

QDataStream &operator<<(QDataStream &s, const refusal::Refusal &r)
{
    return s << quint8(r.kind) << r.detail << qint32(r.systemError);
}

QDataStream &operator>>(QDataStream &s, refusal::Refusal &r)
{
    quint8 kind = 0;
    s >> kind >> r.detail;
    // A kind the program does not know makes the whole message one it cannot read.
    if (kind > quint8(refusal::kLastKind)) {
        s.setStatus(QDataStream::ReadCorruptData);
        r = {};
        return s;
    }
    qint32 systemError = 0;
    s >> systemError;
    r.kind = refusal::Kind(kind);
    r.systemError = systemError;
    return s;
}
