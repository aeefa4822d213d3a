#include "pagewindow/element_presentation.h"

#include "album/album_model.h"
#include "album/unreadable_pictures.h"
#include "base/bgr_colour.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "elements/panorama_viewer.h"
#include "elements/picture_control.h"
#include "elements/search_box.h"
#include "elements/served_wait.h"
#include "elements/text_label.h"
#include "pagewindow/page_view.h"
#include "pagewindow/picture_failure_watch.h"
#include "pagewindow/record_bounds.h"
#include "picture/element_picture.h"
#include "picture/frame_effect_strings.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"
#include "platform/file_state.h"
#include "playmode/play_mode.h"

#include <QChar>
#include <QPointer>

#include <algorithm>

namespace {

template <class T>
T *element(int Seite, qint32 Element, DynArray<T> SeiteTyp::*Feld)
{
    if (!istSlot(Seite) || Element < 1 || !(Seitendaten[Seite].*Feld).contains(Element))
        return nullptr;
    return &(Seitendaten[Seite].*Feld)[Element];
}

// Why the element's file Datei gave no picture, asked right after pictureForElement: nothing when
// no file was found (the path mended as far as it could be), else the loader's refusal. The loader
// read that file last, unless a frame tiled its texture after it; then the file is asked again.
std::optional<refusal::Refusal> ladegrundDesBildes(const QString &Datei, const QString &Rahmenstring)
{
    const FrameFields rahmen = parseFrameString(Rahmenstring);
    if (rahmen.Rahmen && !rahmen.Textur.isEmpty())
        pictureCache().picture(Datei);
    if (letzteBilddateiFehlte())
        return std::nullopt;
    return letzteVerweigerung().value_or(refusal::Refusal{});
}

} // namespace

namespace {

// Gives the control c of picture element Element the picture of its file, and notes with the
// window's watch whether it shows one.
void gibBild(Seitenansicht &w, qint32 Element, BildTyp &b, Bildelement &c)
{
    const int W = b.Width, H = b.Height;
    const QString datei = b.Datei;
    // The file as it was before it was read: a change after that reads it again.
    const Dateistand stand = dateistand(datei);
    // The window goes on while a helper reads the file; Esc breaks the read off (the element then
    // tells so, as it tells any refusal).
    const QPointer<Bildelement> control(&c);
    PictureElementImage bild;
    {
        ServedWait warten(&c);
        bild = pictureForElement(datei, W, H, b.Rahmenstring(), b.Effektstring(), Album.LadenVerkleinert != 0);
    }
    if (!control)
        return;
    if (bild.rendered) {
        b.DarstellBreite = W;
        b.DarstellHoehe = H;
    }
    if (bild.file)
        c.SetzePicture(bild.file);
    else
        c.SetzePicture(bild.picture);
    // A file that is gone is shown as missing, by its name; one that is there but gives no
    // picture with the reason, which an album's open also names in its message.
    if (bild.unreadable) {
        QString ordner, name;
        TeilePfad(datei, ordner, name);
        if (name.isEmpty())
            name = datei;
        const std::optional<refusal::Refusal> grund = ladegrundDesBildes(datei, b.Rahmenstring());
        if (!grund) {
            // Missing now, not for ever: read again when the file is put back.
            c.SetzeFehlendeDatei(name);
            w.bildfehler().notiere(Element, datei, refusal::Refusal{refusal::Kind::Missing, {}}, stand);
        } else {
            c.SetzeUnlesbareDatei(name, grund->text());
            w.bildfehler().notiere(Element, datei, *grund, stand);
            UnlesbareBilderBeimOeffnen::notiere(datei, grund->text());
        }
    } else {
        c.SetzeFehlendeDatei(QString());
        w.bildfehler().vergiss(Element);
    }
    // Set before the message, so that nothing renders the file again meanwhile.
    c.SetzeTag(datei);
    if (!bild.failure.isEmpty()) {
        Meldung(QStringLiteral("Fehler beim Aktivieren des Bildes aufgetreten.") + QChar(13) + QChar(13)
                    + bild.failure, meldung::Kritisch, QStringLiteral("Fehler"));
    }
}

} // namespace

void ZeigeBild(int Seite, qint32 Element, int /*Vorbereitet*/)
{
    Seitenansicht *w = seitenansichtVon(Seite);
    BildTyp *b = element(Seite, Element, &SeiteTyp::Bilder);
    Bildelement *c = w && b ? w->teile().Image1(Element) : nullptr;
    if (!c)
        return;
    c->setVisible(true);
    c->setGeometry(b->Left, b->Top, std::max(0, int(b->Width)), std::max(0, int(b->Height)));
    if (c->Tag() != b->Datei)
        gibBild(*w, Element, *b, *c);

    // While pictures are being inserted the selection is left alone. The message may have let
    // the window go.
    if (EinfuegeModus != QLatin1String("Bild") && EinfuegeModus != QLatin1String("Bilder")) {
        if (Seitenansicht *fenster = seitenansichtVon(Seite))
            fenster->SetzAnker(QStringLiteral("Bild"), Element, 0);
    }
}

void ZeigeBildErneut(int Seite, qint32 Element)
{
    Seitenansicht *w = seitenansichtVon(Seite);
    BildTyp *b = element(Seite, Element, &SeiteTyp::Bilder);
    Bildelement *c = w && b ? w->teile().Image1(Element) : nullptr;
    if (!c || b->Frei == -1 || c->Tag() != b->Datei || (c->UnlesbareDatei().isEmpty() && c->FehlendeDatei().isEmpty())) {
        if (w)
            w->bildfehler().vergiss(Element);
        return;
    }
    gibBild(*w, Element, *b, *c);
}

void FormatiereText(int Seite, qint32 Element)
{
    Seitenansicht *w = seitenansichtVon(Seite);
    TextTyp *t = element(Seite, Element, &SeiteTyp::Texte);
    Textelement *c = w && t ? w->teile().Label1(Element) : nullptr;
    if (!c)
        return;
    const SchriftFormat &s = t->Schrift;
    bool unterstrichen = s.Unterstrichen != 0;
    if (!t->Link.isEmpty()) {
        // A link: the pointing hand, underlined, in the album's link colour or pure blue.
        c->SetzeMousePointer(99);
        unterstrichen = true;
        c->SetzeForeColor(Album.TextFormate.LinkformatAktiv != 0 ? bgrFarbe(Album.TextFormate.Link.Farbe)
                                                                 : QColor(0, 0, 255));
    } else {
        c->SetzeForeColor(bgrFarbe(s.Farbe));
        c->SetzeMousePointer(1);
    }
    c->SetzeCaption(t->Anzeigetext());
    c->SetzeFont(textelementSchrift(s.Name, s.Groesse, s.Fett != 0, s.Kursiv != 0, unterstrichen));

    // The label has sized itself to its caption: its box goes into the record.
    const QRect g = c->geometry();
    t->Top = imRecordbereich(g.y());
    t->Left = imRecordbereich(g.x());
    t->Height = imRecordbereich(g.height());
    t->Width = imRecordbereich(g.width());
}

void ZeigeText(int Seite, qint32 Element)
{
    Seitenansicht *w = seitenansichtVon(Seite);
    TextTyp *t = element(Seite, Element, &SeiteTyp::Texte);
    Textelement *c = w && t ? w->teile().Label1(Element) : nullptr;
    if (!c)
        return;
    c->setVisible(true);
    c->move(t->Left, t->Top);
    if (t->Anzeigetext().isEmpty())
        t->Anzeigetext() = t->Text;
    FormatiereText(Seite, Element);
    w->SetzAnker(QStringLiteral("Text"), Element, 0);
}

void ZeigePanorama(int Seite, qint32 Element)
{
    Seitenansicht *w = seitenansichtVon(Seite);
    const PanoramaTyp *p = element(Seite, Element, &SeiteTyp::Panoramen);
    Orbik *c = w && p ? w->teile().Orbik1(Element) : nullptr;
    if (!c)
        return;
    c->setAlternativerPfad(Album.Verzeichnis);
    zeigePanoramaIn(*c, *p, Spielmodus);
    w->SetzAnker(QStringLiteral("Panorama"), Element, 0);
}

void LesePanorama(int Seite, qint32 Element)
{
    Seitenansicht *w = seitenansichtVon(Seite);
    PanoramaTyp *p = element(Seite, Element, &SeiteTyp::Panoramen);
    Orbik *c = w && p ? w->teile().Orbik1(Element) : nullptr;
    if (c)
        lesePanoramaAus(*c, *p);
}

void ZeigeSuchmaschine(int Seite, qint32 Element)
{
    Seitenansicht *w = seitenansichtVon(Seite);
    const SuchmaschineTyp *s = element(Seite, Element, &SeiteTyp::Suchmaschinen);
    SuchMaschine *c = w && s ? w->teile().Suchmaschine(Element) : nullptr;
    if (!c)
        return;
    c->setVisible(true);
    c->setGeometry(s->Left, s->Top, std::max<int>(0, s->Width), std::max<int>(0, s->Height));
    // Unlike a picture, a search box is selected also while an insert tool is chosen.
    w->SetzAnker(QStringLiteral("Suchmaschine"), Element, 0);
    c->setAktiv(Spielmodus);
}
