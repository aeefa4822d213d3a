#include "panorama/core/pano_import.h"

#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/meldung.h"
#include "panorama/core/pano_overlap.h"
#include "panorama/core/pano_work_files.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "platform/rounding.h"

#include <QFile>

#include <algorithm>

PanoFehler bildNichtLesbar(const QString &pfad)
{
    return {QStringLiteral("Das Bild kann nicht gelesen werden:") + QChar(13) + pfad, meldung::Kritisch,
            QStringLiteral("Fehler")};
}

namespace {

PanoFehler nichtGeschrieben(const QString &pfad)
{
    return {QStringLiteral("Die Arbeitsdatei kann nicht geschrieben werden:") + QChar(13) + pfad,
            meldung::Kritisch, QStringLiteral("Fehler")};
}

bool jpegName(const QString &pfad)
{
    const QString klein = pfad.toLower();
    return klein.endsWith(QLatin1String("jpg")) || klein.endsWith(QLatin1String("jpeg"));
}

// Copies the file byte for byte over an older work file.
bool kopiere(const QString &von, const QString &nach)
{
    QFile::remove(nach);
    return QFile::copy(von, nach);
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
    const int schritt = std::max(0, RundeGerade(950.0 / 3.0 / n - 1.0));
    auto weiter = [&] {
        wert = std::min(1000, wert + schritt);
        rm.meldeFortschritt(wert);
    };

    e.records.resize(n);
    dateien.vergiss();
    for (const QString &p : ListBilder)
        dateien.vergib(p);
    if (!dateien.ok()) {
        e.fehler = nichtGeschrieben(dateien.ordner().isEmpty() ? QStringLiteral("PanoTemp") : dateien.ordner());
        return e;
    }

    cDIBSection bild;
    for (int i = 0; i < n; ++i) {
        if (rm.ende()) {
            e.abgebrochen = true;
            break;
        }
        const QString &P = ListBilder[i];
        weiter();
        rm.meldeStatus(QStringLiteral("Lade:") + P.right(20));
        const QString V = dateien.GetTempFile(P, 0);
        const QString K = dateien.GetTempFile(P, 1);

        QString grund;
        if (jpegName(P) && decodeJpegFile(P, bild, &grund)) {
            if (!kopiere(P, K)) {
                e.fehler = nichtGeschrieben(K);
                return e;
            }
        } else {
            if (jpegName(P) && DebugLog)
                Protokoll(P + QLatin1Char(' ') + grund);
            if (!ladeBildFuerHintergrund(bild, P) || !bild.isCreated()) {
                e.fehler = bildNichtLesbar(P);
                return e;
            }
            if (!SaveJpeg(bild, K, 95)) {
                e.fehler = nichtGeschrieben(K);
                return e;
            }
        }
        const int w = bild.Width();
        const int h = bild.Height();
        PanoRecord &r = e.records[i];
        r.Datei = P;
        r.Hoehe = h;
        r.Breite = w;

        weiter();
        rm.meldeStatus(QStringLiteral("Skalieren:") + P.right(20));
        const int vb = vorschauBreite(w, h);
        cDIBSection vorschau;
        if (!vorschau.createForOverwrite(vb, 200)) {
            e.fehler = nichtGeschrieben(V);
            return e;
        }
        bild.StretchPicture(vorschau, 0, 0, vb, 200, 0, 0, w, h);
        r.VorschauHoehe = 200;
        r.VorschauBreite = vb;
        bild.ClearUp();
        e.ZellBreite = vb;

        weiter();
        rm.meldeStatus(QStringLiteral("Speichern:") + V.right(20));
        if (!SaveJpeg(vorschau, V, 95)) {
            e.fehler = nichtGeschrieben(V);
            return e;
        }
    }
    rm.meldeFortschritt(0);
    rm.meldeStatus(QStringLiteral("Fertig"));
    e.gleicheGroesse = !e.abgebrochen && gleicheGroesse(e.records);
    return e;
}
