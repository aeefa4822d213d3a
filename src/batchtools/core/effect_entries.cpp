/*
 * Carries out one already split effect entry on a picture buffer, either for the batch run, where
 * the size may change, or for the preview, where it stays. Both hand the entry to a shared
 * dispatcher first and deal themselves only with the words it does not know, because they treat
 * those differently. Parameters go through a reader that remembers a failed read, so a branch
 * reads what it needs and asks once before it touches a pixel. Steps that need the old pixels
 * beside the new ones use S as second buffer and swap or paint the result into the picture.
 */
#include "batchtools/core/effect_entries.h"

#include "batchtools/core/effect_list.h"
#include "picture/area_resample.h"
#include "picture/dib_section.h"
#include "picture/dib_tiling.h"
#include "picture/filter_module.h"
#include "picture/picture_limits.h"
#include "platform/rounding.h"

#include <QImage>

namespace effektliste {

namespace {

// The parameters of one entry as read for it; any failed read passes the entry over.
class Parameter
{
public:
    // The list is held by reference, so it must outlive the reader.
    explicit Parameter(const QStringList &teile) : m_teile(teile) {}
    bool ok() const { return m_ok; }
    QString text(int n) const { return m_teile.value(n); }
    // A missing or unreadable part yields 0 and clears m_ok, which nothing sets again. The 0 looks
    // like a real value, so callers ask ok() after their last read and before they use any of
    // them.
    qint32 ganz(int n)
    {
        qint32 v = 0;
        if (n >= m_teile.size() || !ganzeZahl(m_teile.at(n), v))
            m_ok = false;
        return v;
    }
    double zahl(int n)
    {
        double v = 0;
        if (n >= m_teile.size() || !effektliste::zahl(m_teile.at(n), v))
            m_ok = false;
        return v;
    }
    // Leaves m_ok alone: a missing part or one without a leading number counts as 0, and the
    // caller has to judge the value itself.
    double fuehrend(int n) const { return fuehrendeZahl(m_teile.value(n)); }
    bool wahr(int n)
    {
        bool v = false;
        if (n >= m_teile.size() || !wahrheitswert(m_teile.at(n), v))
            m_ok = false;
        return v;
    }

private:
    const QStringList &m_teile;
    bool m_ok = true;
};

// A numbered filter over the picture, worked on a 32-bit copy.
void filtere(cDIBSection &P, int nummer, int param, PictureProgress &fortschritt)
{
    QImage bild = P.Picture();
    if (bild.isNull())
        return;
    ApplyFilter(nummer, bild, param, fortschritt);
    P.CreateFromPicture(bild);
}

// Parts 1 and 2 are the size in pixels, parts 3 and 4 the size in percent, and part 5 says which
// pair counts. A width of 801 at 50 percent gives 400.5, which rounds half to even to 400. Text
// without a leading number becomes 0 and is refused by the size check, with P still untouched.
bool groesse(cDIBSection &P, cDIBSection &S, Parameter &p)
{
    const bool prozent = p.wahr(5);
    if (!p.ok())
        return false;
    const int W = P.Width(), H = P.Height();
    const double w = prozent ? W * p.fuehrend(3) / 100.0 : p.fuehrend(1);
    const double h = prozent ? H * p.fuehrend(4) / 100.0 : p.fuehrend(2);
    const qint32 nw = rundeGerade(w), nh = rundeGerade(h);
    if (nw <= 0 || nh <= 0 || !groesseErlaubt(nw, nh))
        return false;
    // Shrinking averages the pixels each new one covers; enlarging repeats them.
    if (nw < W || nh < H) {
        // One shrinking side is enough to come here, so a picture made narrower but taller is
        // averaged too.
        if (!flaechenResample(P, S, nw, nh))
            return false;
    } else {
        if (!S.createForOverwrite(nw, nh))
            return false;
        P.StretchPicture(S, 0, 0, nw, nh, 0, 0, W, H);
    }
    // P takes the new picture only now; a failed allocation above leaves it as it was.
    P.swap(S);
    return true;
}

// Lays the ground under frame and picture. The ")" is what the splitter delivers for an empty
// path, so it means the colour, just as an empty text does. A texture the run did not load
// beforehand is read from its path here.
void rahmenHintergrund(cDIBSection &P, const QString &bild, qint32 farbe, const Texturen &texturen)
{
    if (bild.isEmpty() || bild == QLatin1String(")")) {
        P.effectFarbflaeche(farbe);
        return;
    }
    const cDIBSection *geladen = texturen ? texturen(bild) : nullptr;
    if (geladen)
        kachleDibInDib(P, *geladen);
    else
        KachleBildInDib(P, bild);
}

// The order matters: the picture is saved in S before the ground paints over P, then the frame is
// drawn, and last the saved picture is scaled into the space inside. With W = 100 and breite = 10
// it lands at column 10, 80 wide.
bool rahmen(cDIBSection &P, cDIBSection &S, Parameter &p, PictureProgress &fortschritt, const Texturen &texturen)
{
    const qint32 licht = p.ganz(1), schatten = p.ganz(2), breite = p.ganz(3), farbe = p.ganz(4);
    if (!p.ok())
        return false;
    const int W = P.Width(), H = P.Height();
    S = P.copy();
    if (!S.isCreated())
        return false;
    rahmenHintergrund(P, p.text(5), farbe, texturen);
    P.effectRahmen(licht, schatten, breite, 1, fortschritt);
    // Worked out in 64 bits, because twice a large breite would overflow an int.
    const qint64 iw = qint64(W) - 2 * qint64(breite), ih = qint64(H) - 2 * qint64(breite);
    // A frame as wide as the picture leaves no room inside it.
    if (iw > 0 && ih > 0)
        S.StretchPicture(P, breite, breite, int(iw), int(ih), 0, 0, W, H);
    return true;
}

// Puts a waved copy of the picture below it. With doppelt the picture keeps its full height and
// the result is 2 * H high; otherwise the result keeps height H and the copy covers its lower
// part.
bool welle(cDIBSection &P, cDIBSection &S, qint32 phase, bool doppelt, PictureProgress &fortschritt)
{
    const int W = P.Width(), H = P.Height();
    if (doppelt) {
        if (!groesseErlaubt(W, 2 * qint64(H)))
            return false;
        cDIBSection doppel;
        if (!doppel.Create(W, 2 * H))
            return false;
        // The original moves into S without being copied. It has to be painted into the upper half
        // before effectWaves changes S; the waved S then fills the half from row H down.
        P.swap(S);
        S.PaintPicture(doppel, 0, 0, W, H, 0, 0);
        S.effectWaves(phase, 1, fortschritt);
        S.PaintPicture(doppel, 0, H, -1, -1, 0, 0);
        P.swap(doppel);
        return true;
    }
    S = P.copy();
    if (!S.isCreated())
        return false;
    // Half the height, rounded half to even: H = 5 gives 3, H = 8 gives 4.5 and so 4. The waved
    // piece is painted from row H - D, so that it ends at the bottom edge.
    const qint32 D = rundeGerade((H + 1) / 2.0);
    S.effectCut(0, 0, 0, D);
    S.effectWaves(phase, 1, fortschritt);
    S.PaintPicture(P, 0, H - D, -1, -1, 0, 0);
    return true;
}

// Mirrors by a negative source extent that starts at the far edge: with W = 4, column 0 takes
// column 3 and column 3 takes column 0. P is source and target at once, so this relies on
// StretchPicture coping with that.
bool spiegele(cDIBSection &P, bool linksRechts)
{
    const int W = P.Width(), H = P.Height();
    if (linksRechts)
        P.StretchPicture(P, 0, 0, W, H, W - 1, 0, -W, H);
    else
        P.StretchPicture(P, 0, 0, W, H, 0, H - 1, W, -H);
    return true;
}

// The entries both runs carry out alike on a buffer. nullopt-like: -1 when the word is not
// one of them.
int gemeinsam(const QString &wort, cDIBSection &R, cDIBSection &S, Parameter &p, PictureProgress &fortschritt,
              PictureRandom &zufall, const Texturen &texturen = {})
{
    // From here on 1 means carried out and 0 means known but refused, which ends the entry for
    // both callers. Only -1 lets them try their own words, and no parameter has been read by then,
    // so p can still be used.
    if (wort == QLatin1String("Button")) {
        const qint32 a = p.ganz(1), b = p.ganz(2), c = p.ganz(3);
        if (!p.ok())
            return 0;
        R.effectButtonize(a, b, c, fortschritt);
    } else if (wort == QLatin1String("Color")) {
        const qint32 a = p.ganz(1), b = p.ganz(2);
        if (!p.ok())
            return 0;
        R.effectFarbeSaturation(a, b, fortschritt);
    } else if (wort == QLatin1String("RedNoise")) {
        const qint32 a = p.ganz(1), b = p.ganz(2), c = p.ganz(3), d = p.ganz(4);
        if (!p.ok())
            return 0;
        R.EffectReduceNoise(fortschritt, a, b, c, d, false);
    } else if (wort == QLatin1String("WeichZ")) {
        const qint32 a = p.ganz(1);
        if (!p.ok())
            return 0;
        filtere(R, 5, a, fortschritt);
    } else if (wort == QLatin1String("Blureffect")) {
        filtere(R, 3, 0, fortschritt);
    } else if (wort == QLatin1String("Rahmen")) {
        // The preview passes no texture lookup, so its frame reads the picture file itself.
        return rahmen(R, S, p, fortschritt, texturen) ? 1 : 0;
    } else if (wort == QLatin1String("Zufall")) {
        R.effectRandomiseBits(fortschritt, false, zufall);
    } else if (wort == QLatin1String("Kontrast")) {
        const qint32 a = p.ganz(1);
        if (!p.ok())
            return 0;
        R.effectKontrastBits(a, fortschritt);
    } else if (wort == QLatin1String("SW-Photo")) {
        R.effectGrayBits(fortschritt);
    } else if (wort == QLatin1String("Emboss")) {
        R.effectEmbossBits(fortschritt);
    } else if (wort == QLatin1String("Ripple")) {
        const qint32 a = p.ganz(1), b = p.ganz(2);
        if (!p.ok())
            return 0;
        R.effectRippleBits(a, b, fortschritt);
    } else if (wort == QStringLiteral("Schärfen")) {
        // Reports into a copy: the bar stands still during it.
        PictureProgress kopie;
        R.effectSchaerfenBits(kopie);
    } else {
        return -1;
    }
    return 1;
}

bool kachel(cDIBSection &R, Parameter &p, PictureProgress &fortschritt)
{
    const qint32 methode = p.ganz(1), unter = p.ganz(2);
    if (!p.ok())
        return false;
    // Only method 0 with sub-method 0 is checked for twice the width and height, before the effect
    // starts.
    if (methode == 0 && unter == 0 && !groesseErlaubt(2 * qint64(R.Width()), 2 * qint64(R.Height())))
        return false;
    R.effectKachel(methode, unter, fortschritt);
    return true;
}

} // namespace

bool groesseErlaubt(qint64 w, qint64 h)
{
    // The order of the tests counts: w is cast to int only after it has been bounded, and the
    // product with h is taken in 64 bits.
    return pictureSizeAllowed(w, h) && w <= 0x3fffffff / 3 &&
           qint64(cDIBSection::bytesPerScanLine(int(w))) * h <= kMaxDibBytes;
}

AlphaWirkung alphaWirkung(const QString &wort)
{
    // The words must match the dispatchers' spelling exactly. A word in neither list counts as
    // Bleibt, so a new entry that moves or mixes pixels has to be added to one of them.
    static const QStringList mitbewegt = {QStringLiteral("Drehen"), QStringLiteral("Spiegeln"), QStringLiteral("Größe"),
                                          QStringLiteral("Kachel"), QStringLiteral("Wave"), QStringLiteral("Ripple")};
    static const QStringList verloren = {QStringLiteral("Emboss"), QStringLiteral("Schärfen"), QStringLiteral("WeichZ"),
                                         QStringLiteral("Blureffect"), QStringLiteral("RedNoise"), QStringLiteral("Rahmen")};
    if (mitbewegt.contains(wort))
        return AlphaWirkung::Mitbewegt;
    return verloren.contains(wort) ? AlphaWirkung::Verloren : AlphaWirkung::Bleibt;
}

QString rahmenTextur(const QStringList &teile)
{
    if (teile.value(0) != QLatin1String("Rahmen"))
        return QString();
    const QString t = teile.value(5);
    return t == QLatin1String(")") ? QString() : t;
}

bool fuehreAus(cDIBSection &P, cDIBSection &S, const QStringList &teile, PictureProgress &fortschritt,
               PictureRandom &zufall, const Texturen &texturen)
{
    const QString wort = teile.value(0);
    if (wort.isEmpty() || !P.isCreated())
        return false;
    Parameter p(teile);
    // A result of 0 must not fall through to the words below; only -1 does.
    const int r = gemeinsam(wort, P, S, p, fortschritt, zufall, texturen);
    if (r >= 0)
        return r == 1;
    if (wort == QStringLiteral("Größe"))
        return groesse(P, S, p);
    if (wort == QLatin1String("Wave")) {
        const qint32 phase = p.ganz(1);
        // Read as a number, so the text "True" makes the entry pass over instead of switching the
        // doubling on.
        const double anpassen = p.zahl(2);
        return p.ok() && welle(P, S, phase, anpassen != 0, fortschritt);
    }
    if (wort == QLatin1String("Kachel"))
        return kachel(P, p, fortschritt);
    if (wort == QLatin1String("Helligkeit")) {
        const qint32 wert = p.ganz(1);
        const double methode = p.zahl(2);
        if (!p.ok())
            return false;
        if (methode == 1)
            filtere(P, 14, wert, fortschritt);
        else
            P.effectBrightnessBits(wert, fortschritt);
        return true;
    }
    if (wort == QLatin1String("Drehen")) {
        const double winkel = p.fuehrend(1);
        if (winkel != 90 && winkel != -90)
            return false;
        // A square picture turns within its own memory: the turn of a large one holds it once.
        if (P.turnSquareInPlace(winkel == 90 ? 0 : 1, fortschritt))
            return true;
        // The turned picture is built in S and P stays the source, so P is still whole when S
        // could not be made.
        P.effectBildDrehen90power(winkel == 90 ? 0 : 1, S, fortschritt);
        if (!S.isCreated())
            return false;
        P.swap(S);
        return true;
    }
    if (wort == QLatin1String("Spiegeln")) {
        const double richtung = p.fuehrend(1);
        if (richtung != 1 && richtung != 0)
            return false;
        return spiegele(P, richtung == 1);
    }
    return false;
}

// Everything happens on the copy R, and the caller's picture is changed only at the end, so an
// entry that fails halfway leaves it alone.
bool fuehreVorschauAus(cDIBSection &Ergebnis, const QStringList &teile, bool waveAnpassen, PictureRandom &zufall)
{
    const QString wort = teile.value(0);
    if (wort.isEmpty() || !Ergebnis.isCreated())
        return false;
    PictureProgress fortschritt;
    Parameter p(teile);
    cDIBSection S;
    cDIBSection R = Ergebnis.copy();
    if (!R.isCreated())
        return false;
    const int bw = Ergebnis.Width(), bh = Ergebnis.Height();
    bool getan = false;
    const int r = gemeinsam(wort, R, S, p, fortschritt, zufall);
    if (r >= 0) {
        getan = r == 1;
    } else if (wort == QLatin1String("Helligkeit")) {
        // The second parameter is not read here: the preview uses filter 14 for either method.
        const qint32 wert = p.ganz(1);
        if (p.ok()) {
            filtere(R, 14, wert, fortschritt);
            getan = true;
        }
    } else if (wort == QLatin1String("Wave")) {
        const qint32 phase = p.ganz(1);
        if (p.ok()) {
            // Squeezes the whole picture into the upper rows that welle then copies, waves and
            // paints below. The height must be rounded as D is there: bh = 100 gives 50.5 and so
            // 50 in both places.
            if (waveAnpassen)
                R.StretchPicture(R, 0, 0, bw, rundeGerade((bh + 1) / 2.0), 0, 0, bw, bh);
            getan = welle(R, S, phase, false, fortschritt);
        }
    } else if (wort == QLatin1String("Spiegeln")) {
        // Any non-zero number or true word mirrors left to right here, and unreadable text mirrors
        // top to bottom; the batch run accepts just 1 and 0.
        bool linksRechts = false;
        if (!wahrheitswert(p.text(1), linksRechts))
            linksRechts = false;
        getan = spiegele(R, linksRechts);
    } else if (wort == QLatin1String("Kachel")) {
        if (kachel(R, p, fortschritt)) {
            // A tiling that changed the size is scaled back to the preview's own. Without memory
            // for that, R keeps its size and the painting at the end deals with it.
            if (R.Width() != bw || R.Height() != bh) {
                cDIBSection gefuellt;
                if (gefuellt.createForOverwrite(bw, bh)) {
                    R.StretchPicture(gefuellt, 0, 0, bw, bh, 0, 0, R.Width(), R.Height());
                    R.swap(gefuellt);
                }
            }
            getan = true;
        }
    }
    // "Größe", "Drehen" and unknown words are not run here.
    if (!getan)
        return false;
    // Equal sizes can simply trade buffers; otherwise R is painted in from the top left corner,
    // which keeps the size of Ergebnis.
    if (R.Width() == bw && R.Height() == bh)
        Ergebnis.swap(R);
    else
        R.PaintPicture(Ergebnis, 0, 0, -1, -1, 0, 0);
    return true;
}

} // namespace effektliste
