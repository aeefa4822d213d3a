#include "htmlexport/html_picture_files.h"

#include "album/album_model.h"
#include "album/album_ui.h"
#include "picture/frame_effect_strings.h"
#include "picture/resized_copies.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/meldung.h"

#include <QChar>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <map>
#include <vector>

QString GeschriebeneDateien;
bool KopierenJaAlle = false;
bool KopierenNeinAlle = false;

namespace {

// One rendering of a picture in a folder. A name handed out without writing the copy (a link to
// the picture) reserves the name for the next rendering of that picture at that size, or at any
// size when the size is not known.
struct Wiedergabe {
    QString quelle;
    bool geschrieben = false;   // false: reserved by a link
    bool groesseBekannt = true; // false: a reservation for any size
    qint32 breite = 0;
    qint32 hoehe = 0;
    QString rahmen;
    QString effekt;
};

struct KopienImOrdner {
    std::vector<std::pair<QString, Wiedergabe>> kopien; // in the order they were named
    QSet<QString> namen;
};

std::map<QString, KopienImOrdner> &vorbereiteteKopien()
{
    static std::map<QString, KopienImOrdner> k;
    return k;
}

// The first name of "basis", "stem_2.ext", "stem_3.ext" ... that the folder does not use yet.
QString freierName(KopienImOrdner &o, const QString &basis)
{
    QString name = basis;
    if (o.namen.contains(name)) {
        const qsizetype punkt = basis.lastIndexOf(QLatin1Char('.'));
        const QString stamm = punkt > 0 ? basis.left(punkt) : basis;
        const QString endung = punkt > 0 ? basis.mid(punkt) : QString();
        for (qint64 k = 2;; ++k) {
            name = stamm + QLatin1Char('_') + QString::number(k) + endung;
            if (!o.namen.contains(name))
                break;
        }
    }
    return name;
}

QString vergebe(KopienImOrdner &o, const QString &basis, const Wiedergabe &w)
{
    const QString name = freierName(o, basis);
    o.kopien.emplace_back(name, w);
    o.namen.insert(name);
    return name;
}

// The name of the copy that is written now for rendering w.
QString nameZumSchreiben(const QString &ordner, const QString &basis, const Wiedergabe &w)
{
    KopienImOrdner &o = vorbereiteteKopien()[ordner];
    for (const auto &[name, k] : o.kopien) {
        if (k.geschrieben && k.quelle == w.quelle && k.breite == w.breite && k.hoehe == w.hoehe
            && k.rahmen == w.rahmen && k.effekt == w.effekt)
            return name;
    }
    for (auto &[name, k] : o.kopien) {
        if (!k.geschrieben && k.quelle == w.quelle
            && (!k.groesseBekannt || (k.breite == w.breite && k.hoehe == w.hoehe))) {
            k = w;
            return name;
        }
    }
    return vergebe(o, basis, w);
}

// The name of a copy of quelle that a link refers to without writing it.
QString nameOhneSchreiben(const QString &ordner, const QString &basis, const QString &quelle, bool groesseBekannt,
                          qint32 breite, qint32 hoehe)
{
    KopienImOrdner &o = vorbereiteteKopien()[ordner];
    for (const auto &[name, k] : o.kopien) {
        if (k.quelle != quelle)
            continue;
        if (!groesseBekannt || !k.groesseBekannt || (k.breite == breite && k.hoehe == hoehe))
            return name;
    }
    Wiedergabe r;
    r.quelle = quelle;
    r.geschrieben = false;
    r.groesseBekannt = groesseBekannt;
    r.breite = breite;
    r.hoehe = hoehe;
    return vergebe(o, basis, r);
}

QStringList ordnerTeile(const QString &ordner)
{
    return ordner.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// quelle relative to the folder ausgabe (both with '/'; ausgabe ends with '/').
QString relativerPfad(const QString &quelle, const QString &ausgabe)
{
    if (quelle.startsWith(ausgabe))
        return quelle.mid(ausgabe.size());
    const qsizetype schnitt = quelle.lastIndexOf(QLatin1Char('/'));
    const QStringList von = ordnerTeile(ausgabe);
    const QStringList nach = ordnerTeile(quelle.left(schnitt + 1));
    qsizetype c = 0;
    while (c < von.size() && c < nach.size() && von.at(c) == nach.at(c))
        ++c;
    QString ref = QStringLiteral("../").repeated(von.size() - c);
    for (qsizetype i = c; i < nach.size(); ++i)
        ref += nach.at(i) + QLatin1Char('/');
    return ref + quelle.mid(schnitt + 1);
}

bool gleichLang(const QString &a, const QString &b)
{
    return QFileInfo(a).size() == QFileInfo(b).size();
}

QString ueberschreibFrage(const QString &ziel)
{
    const QChar cr(13);
    return QStringLiteral("Datei:") + cr + ziel + cr + QStringLiteral("besteht bereits, aber in anderer Größe") + cr
        + QStringLiteral("Soll sie überschrieben werden?");
}

} // namespace

bool KopiereDateiSicher(const QString &Quelle, const QString &Ziel, QString &Fehler)
{
    QFile ein(Quelle);
    if (!QFileInfo(Quelle).isFile() || !ein.open(QIODevice::ReadOnly)) {
        Fehler = QStringLiteral("Datei nicht gefunden: ") + Quelle;
        return false;
    }
    QSaveFile aus(Ziel);
    auto schreibfehler = [&] {
        Fehler = QStringLiteral("Die Datei ") + Ziel + QStringLiteral(" kann nicht geschrieben werden: ") + aus.errorString();
        aus.cancelWriting();
        return false;
    };
    if (!aus.open(QIODevice::WriteOnly))
        return schreibfehler();
    while (!ein.atEnd()) {
        const QByteArray block = ein.read(1 << 20);
        if (block.isEmpty()) {
            Fehler = QStringLiteral("Die Datei ") + Quelle + QStringLiteral(" kann nicht gelesen werden: ") + ein.errorString();
            aus.cancelWriting();
            return false;
        }
        if (aus.write(block) != block.size())
            return schreibfehler();
    }
    if (!aus.commit())
        return schreibfehler();
    return true;
}

std::optional<QString> HtmlDateiPfad(const QString &Quelle, const QString &Ziel, bool Verkleinern, qint32 Breite,
                                     qint32 Hoehe, qint32 OriginalBreite, qint32 OriginalHoehe, bool NurName,
                                     const QString &Rahmen, const QString &Effekt, QString *Fehler)
{
    if (Quelle.isEmpty())
        return QString();

    const QString quelle = MitSchraegstrichen(Quelle);
    QString quellOrdner, name;
    TeilePfad(quelle, quellOrdner, name);
    name = name.toLower();

    QString ausgabe, zielName;
    TeilePfad(Ziel.isEmpty() ? Album.Verzeichnis : Ziel, ausgabe, zielName);
    const QString basisOrdner = Album.RelPfad.isEmpty() ? ausgabe : MitSchraegstrichen(Album.RelPfad);
    const QString basis = basisOrdner.isEmpty() || basisOrdner.endsWith(QLatin1Char('/')) ? basisOrdner
                                                                                       : basisOrdner + QLatin1Char('/');
    // A bare name is a file of the program folder.
    const QString lesen = quelle.contains(QLatin1Char('/')) ? quelle : AppPfad + quelle;

    const bool verkleinern = Verkleinern
        && ((Breite == 0 && Hoehe == 0 && OriginalBreite == 0 && OriginalHoehe == 0)
            || (Breite <= OriginalBreite && Hoehe <= OriginalHoehe));
    const QString klein = Quelle.toLower();
    const bool jpeg = klein.endsWith(QLatin1String("jpg")) || klein.endsWith(QLatin1String("jpeg"));

    QString ref;
    if ((verkleinern && jpeg) || HatRahmen(Rahmen) || HatEffekt(Effekt)) {
        const QString kopie = QStringLiteral("MMThumb") + name;
        if (!NurName && Breite != -1 && Hoehe != -1) {
            Wiedergabe w;
            w.quelle = lesen;
            w.geschrieben = true;
            w.breite = Breite;
            w.hoehe = Hoehe;
            w.rahmen = Rahmen;
            w.effekt = Effekt;
            ref = nameZumSchreiben(ausgabe, kopie, w);
            if (!ErzeugeBilddatei(lesen, ausgabe + ref, Hoehe, Breite, Album.HtmlJpegQualitaet, 0, Rahmen, Effekt)) {
                // The copy was not made (the message has been shown): nothing may refer to it, and a
                // later page asking for the same rendering tries again.
                for (auto &[n, k] : vorbereiteteKopien()[ausgabe].kopien) {
                    if (n == ref)
                        k.geschrieben = false;
                }
                if (Fehler)
                    *Fehler = QFileInfo(lesen).isFile()
                        ? QStringLiteral("Die Datei ") + ausgabe + ref + QStringLiteral(" kann nicht geschrieben werden")
                        : QStringLiteral("Datei nicht gefunden: ") + lesen;
                return std::nullopt;
            }
        } else {
            const bool bekannt = Breite != -1 && Hoehe != -1;
            ref = nameOhneSchreiben(ausgabe, kopie, lesen, bekannt, Breite, Hoehe);
        }
    } else if (basis.isEmpty() || !quelle.startsWith(basis) || Album.NurDateienOhneRelBezug == 0) {
        const QString ziel = ausgabe + name;
        QString fehler;
        bool ok = true;
        if (!ExistFileOrFolder(ziel, false)) {
            ok = KopiereDateiSicher(lesen, ziel, fehler);
        } else if (!ExistFileOrFolder(lesen, false)) {
            Meldung(QStringLiteral("Datei: ") + Quelle + QStringLiteral(" wurde nicht gefunden"), 16,
                    QStringLiteral("Fehler aufgetreten"));
        } else if (gleichLang(lesen, ziel) || KopierenNeinAlle) {
            // The copy is kept; contents are not compared.
        } else if (KopierenJaAlle) {
            ok = KopiereDateiSicher(lesen, ziel, fehler);
        } else {
            const int antwort = albumUi().FrageKopieUeberschreiben(ueberschreibFrage(ziel), QStringLiteral("Warnung"));
            if (antwort == 8)
                KopierenJaAlle = true;
            else if (antwort == 9)
                KopierenNeinAlle = true;
            if (antwort == 6 || antwort == 8)
                ok = KopiereDateiSicher(lesen, ziel, fehler);
        }
        if (!ok) {
            if (Fehler)
                *Fehler = fehler;
            return std::nullopt;
        }
        ref = name;
    } else {
        ref = relativerPfad(quelle, ausgabe);
    }

    GeschriebeneDateien += ref + QLatin1Char(';');
    return ref;
}

void SetzeKopierAntwortenZurueck()
{
    KopierenJaAlle = false;
    KopierenNeinAlle = false;
}

void VergissVorbereiteteKopien()
{
    vorbereiteteKopien().clear();
}
