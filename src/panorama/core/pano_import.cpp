#include "panorama/core/pano_import.h"

#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "panorama/core/pano_overlap.h"
#include "panorama/core/pano_lookahead.h"
#include "panorama/core/pano_picture_store.h"
#include "panorama/core/pano_work_files.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"
#include "platform/file_ops.h"
#include "platform/file_state.h"
#include "platform/helper_process.h"
#include "platform/rounding.h"
#include "platform/system_error.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>

#include <algorithm>

PanoFehler bildNichtLesbar(const QString &pfad)
{
    return {QStringLiteral("Das Bild kann nicht gelesen werden:") + QChar(13) + pfad, meldung::Kritisch,
            QStringLiteral("Fehler")};
}

namespace {

// Each picture on a line of its own: the path, and ": " with its reason where gruende gives one.
QStringList zeilenMitGrund(const QStringList &pfade, const QStringList &gruende)
{
    QStringList zeilen;
    for (qsizetype i = 0; i < pfade.size(); ++i) {
        const QString grund = gruende.value(i);
        zeilen << (grund.isEmpty() ? pfade[i] : pfade[i] + QStringLiteral(": ") + grund);
    }
    return zeilen;
}

QString ohneDieBilder(bool eins)
{
    return eins ? QStringLiteral("Das Panorama wird ohne dieses Bild erstellt.")
                : QStringLiteral("Das Panorama wird ohne diese Bilder erstellt.");
}

} // namespace

PanoFehler bilderNichtLesbar(const QStringList &pfade, const QStringList &gruende, bool andereBleiben)
{
    const QChar cr(13);
    const bool eins = pfade.size() == 1;
    const QStringList zeilen = zeilenMitGrund(pfade, gruende);
    PanoFehler f = bildNichtLesbar(zeilen.join(cr));
    if (!eins)
        f.text = QStringLiteral("Diese Bilder können nicht gelesen werden:") + cr + zeilen.join(cr);
    if (andereBleiben)
        f.text += QString(2, cr) + ohneDieBilder(eins);
    return f;
}

PanoFehler bilderAusgelassen(const PanoImport &import, bool andereBleiben)
{
    if (import.nichtVerwendbar.isEmpty())
        return import.nichtLesbar.isEmpty() ? PanoFehler{}
                                            : bilderNichtLesbar(import.nichtLesbar, import.gruende, andereBleiben);
    const QChar cr(13);
    PanoFehler f{QString(), meldung::Kritisch, QStringLiteral("Fehler")};
    if (!import.nichtLesbar.isEmpty())
        f = bilderNichtLesbar(import.nichtLesbar, import.gruende, false);
    if (f.gesetzt())
        f.text += QString(2, cr);
    const QStringList zeilen = zeilenMitGrund(import.nichtVerwendbar, import.verwendbarGruende);
    f.text += (zeilen.size() == 1 ? QStringLiteral("Dieses Bild kann für das Panorama nicht verwendet werden:")
                                  : QStringLiteral("Diese Bilder können für das Panorama nicht verwendet werden:"))
              + cr + zeilen.join(cr);
    if (andereBleiben)
        f.text += QString(2, cr) + ohneDieBilder(import.nichtLesbar.size() + import.nichtVerwendbar.size() == 1);
    return f;
}

namespace {

PanoFehler nichtGeschrieben(const QString &pfad, const QString &grund = QString())
{
    return {QStringLiteral("Die Arbeitsdatei kann nicht geschrieben werden:") + QChar(13) + pfad
                + (grund.isEmpty() ? QString() : QChar(13) + grund),
            meldung::Kritisch, QStringLiteral("Fehler")};
}

bool jpegName(const QString &pfad)
{
    const QString klein = pfad.toLower();
    return klein.endsWith(QLatin1String("jpg")) || klein.endsWith(QLatin1String("jpeg"));
}

// Writes a work file: a JPEG of quality 95. The work folder is the window's own and lives only
// as long as the window, so the file goes straight to the disk's cache, without waiting for
// the disk. False, with the system's reason in grund, when it cannot be written.
bool schreibeArbeitsdatei(const cDIBSection &bild, const QString &pfad, QString &grund)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        grund = systemFehlertext(f.errorString());
        return false;
    }
    if (!encodeJpegTo(bild, 95, f) || !f.flush()) {
        grund = f.error() != QFileDevice::NoError ? systemFehlertext(f.errorString()) : QString();
        f.close();
        f.remove();
        return false;
    }
    return true;
}

// Copies the file byte for byte over an older work file. Like the work files written above,
// the copy goes to the disk's cache without waiting for the disk.
bool kopiere(const QString &von, const QString &nach, QString &grund)
{
    return dateiop::kopiere(von, nach, true, &grund, false);
}

// Why a picture of w x h pixels cannot be worked on: its work file, or its preview of 200 rows
// (vb pixels wide), would be wider or higher than a JPEG file can be. Empty when it can.
QString nichtVerwendbarGrund(int w, int h, int vb)
{
    const QString arbeitsdatei = jpegGroessenFehler(w, h);
    if (!arbeitsdatei.isEmpty())
        return arbeitsdatei;
    if (vb > kGroessteJpegSeite)
        return QStringLiteral("Die Vorschau des Bildes wäre mit %1 × 200 Pixeln zu breit für eine JPEG-Datei "
                              "(höchstens %2 Pixel je Seite).")
            .arg(vb)
            .arg(kGroessteJpegSeite);
    return {};
}

} // namespace

int vorschauBreite(int w, int h)
{
    if (h <= 0)
        return 1;
    return int(std::max<qint64>(1, pano::rundeBruch(qint64(w) * 200, h)));
}

bool gleicheGroesse(const PanoRecords &records)
{
    for (qsizetype i = 0; i + 1 < records.size(); ++i) {
        if (records[i].Hoehe != records[i + 1].Hoehe || records[i].Breite != records[i + 1].Breite)
            return false;
    }
    return true;
}

namespace {

// What the import makes of one picture: its two work files, its size and preview width.
struct ImportTeil {
    int w = 0, h = 0, vb = 0;
    bool unlesbar = false;      // no loader reads the picture
    bool nichtVerwendbar = false; // read, but its work files cannot be made
    QString grund;              // and why
    PanoFehler fehler;
    QString protokoll; // for the test log: why the JPEG reader declined the picture
};

ImportTeil importiere(const QString &P, const QString &V, const QString &K, PanoBildspeicher &speicher)
{
    ImportTeil t;
    const auto ausgelassen = [&t](const QString &grund) {
        t.nichtVerwendbar = true;
        t.grund = grund;
        return t;
    };
    cDIBSection bild;
    // A JPEG is decoded whole, as any other picture: its preview is made from the whole picture
    // whether or not the store keeps it, so that the preview never depends on the memory there
    // is; where the store has room, the full-size drawing takes the picture from there instead of
    // decoding the work copy again.
    const Dateistand vorher = dateistand(P);
    refusal::Refusal jpegGrund;
    const bool jpegVersucht = jpegName(P);
    const bool jpeg = jpegVersucht && decodeJpegFile(P, bild, &jpegGrund);
    if (!jpeg && jpegVersucht && jpegRefusalIsFinal(jpegGrund)) {
        // Refused as the JPEG it is: the loader would give it the same decoder again.
        t.protokoll = P + QLatin1Char(' ') + jpegGrund.text();
        t.unlesbar = true;
        t.grund = jpegGrund.text();
        return t;
    }
    if (!jpeg) {
        if (jpegVersucht)
            t.protokoll = P + QLatin1Char(' ') + jpegGrund.text();
        // The loader's reason: it reads the file by what it holds, whatever its name says.
        refusal::Refusal ladefehler = jpegVersucht ? jpegGrund : refusal::Refusal{};
        if (!ladeBildFuerHintergrund(bild, P, &ladefehler) || !bild.isCreated()) {
            t.unlesbar = true;
            t.grund = ladefehler.text();
            return t;
        }
    }
    t.w = bild.Width();
    t.h = bild.Height();
    t.vb = vorschauBreite(t.w, t.h);
    // A picture whose work file or preview no JPEG file can hold is left out before anything is
    // written for it.
    if (const QString warum = nichtVerwendbarGrund(t.w, t.h, t.vb); !warum.isEmpty())
        return ausgelassen(warum);
    // A JPEG is copied as it is; any other picture is written as one.
    QString schreibfehler;
    if (jpeg ? !kopiere(P, K, schreibfehler) : !schreibeArbeitsdatei(bild, K, schreibfehler)) {
        t.fehler = nichtGeschrieben(K, schreibfehler);
        return t;
    }
    // The preview: the whole picture stretched to 200 rows, nearest neighbour.
    cDIBSection vorschau;
    if (!vorschau.createForOverwrite(t.vb, 200))
        return ausgelassen(refusal::notEnoughMemory(QStringLiteral("No memory for the preview")));
    bild.StretchPicture(vorschau, 0, 0, t.vb, 200, 0, 0, bild.Width(), bild.Height());
    // A JPEG decoded whole is the work copy's picture, as long as the file copied is the one
    // decoded (unchanged from before the decode until after the copy).
    const qint64 bytes = qint64(bild.byteCount());
    if (jpeg && dateistand(P) == vorher && speicher.reserviere(bytes))
        speicher.lege(K, dateistand(K), bild, bytes);
    bild.ClearUp();
    if (!schreibeArbeitsdatei(vorschau, V, schreibfehler))
        t.fehler = nichtGeschrieben(V, schreibfehler);
    else
        speicher.legeVorschau(V, dateistand(V), vorschau);
    return t;
}

} // namespace

PanoImport ImportBilder(PanoArbeitsdateien &dateien, const QStringList &ListBilder,
                        const PanoRueckmeldung &rm)
{
    PanoImport e;
    const int n = int(ListBilder.size());
    if (n == 0)
        return e;
    rm.meldeStatus(QStringLiteral("Import Bilder"));
    int wert = 50;
    rm.meldeFortschritt(wert);
    // Three steps per picture; never below 0, and the bar never passes 1000.
    const int schritt = std::max(0, rundeGerade(950.0 / 3.0 / n - 1.0));
    auto weiter = [&] {
        wert = std::min(1000, wert + schritt);
        rm.meldeFortschritt(wert);
    };

    e.records.reserve(n);
    dateien.vergiss();
    for (const QString &p : ListBilder)
        dateien.vergib(p);
    if (!dateien.ok()) {
        e.fehler = nichtGeschrieben(QStringLiteral("PanoTemp"));
        return e;
    }

    // Once the window is closed, no picture is waited for any longer from a helper that says
    // nothing, here or on the threads that work ahead.
    if (rm.EndeForm)
        helperprocess::serveWhileWaiting([ende = rm.EndeForm] { return !ende->load(); });
    const auto nichtMehrWarten = qScopeGuard([] { helperprocess::serveWhileWaiting({}); });

    // The pictures are worked on ahead on further threads, each path once; the reports
    // follow the list's order.
    QStringList verschiedene;
    for (const QString &p : ListBilder)
        if (!verschiedene.contains(p))
            verschiedene << p;
    PanoVorlauf<ImportTeil> vorlauf(
        int(verschiedene.size()),
        [&](int k) {
            const QString &P = verschiedene[k];
            return importiere(P, dateien.GetTempFile(P, 0), dateien.GetTempFile(P, 1), dateien.bilder());
        },
        3, rm.EndeForm);
    QHash<QString, ImportTeil> fertig;

    for (int i = 0; i < n; ++i) {
        if (rm.ende()) {
            e.abgebrochen = true;
            break;
        }
        const QString &P = ListBilder[i];
        const QString V = dateien.GetTempFile(P, 0);
        weiter();
        rm.meldeStatus(QStringLiteral("Lade:") + P.right(20));
        auto it = fertig.find(P);
        if (it == fertig.end())
            it = fertig.insert(P, vorlauf.hole(int(verschiedene.indexOf(P))));
        // A picture whose read the close broke off is no picture's verdict.
        if (rm.ende()) {
            e.abgebrochen = true;
            break;
        }
        const ImportTeil &t = *it;
        if (!t.protokoll.isEmpty() && DebugLog)
            Protokoll(t.protokoll);
        if (t.fehler.gesetzt()) {
            e.fehler = t.fehler;
            return e;
        }
        if (t.unlesbar || t.nichtVerwendbar) {
            if (!e.ausgelassen(P)) {
                (t.unlesbar ? e.nichtLesbar : e.nichtVerwendbar) << P;
                (t.unlesbar ? e.gruende : e.verwendbarGruende) << t.grund;
            }
            continue;
        }
        PanoRecord &r = e.records.emplace_back();
        r.Datei = P;
        r.Hoehe = t.h;
        r.Breite = t.w;

        weiter();
        rm.meldeStatus(QStringLiteral("Skalieren:") + P.right(20));
        r.VorschauHoehe = 200;
        r.VorschauBreite = t.vb;
        e.ZellBreite = t.vb;

        weiter();
        rm.meldeStatus(QStringLiteral("Speichern:") + V.right(20));
    }
    rm.meldeFortschritt(0);
    rm.meldeStatus(QStringLiteral("Fertig"));
    e.gleicheGroesse = !e.abgebrochen && gleicheGroesse(e.records);
    return e;
}
