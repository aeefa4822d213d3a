/*
 * Gives the window interface default bodies that mostly do nothing, so album code can run without
 * windows, and holds the one implementation in use. Album code fetches it through albumUi() at
 * each call, and setzeAlbumUi() exchanges it for the whole program.
 */
#include "album/album_ui.h"
#include "platform/hook.h"

#include "base/message.h"

AlbumUi::~AlbumUi() = default;

bool AlbumUi::erzeugeSeitenfenster(int, QString &)
{
    // Success leaves Fehler untouched, and SeiteOeffnen then marks the slot as having a window.
    return true;
}
void AlbumUi::setzeSeitentitel(int, const QString &) {}
void AlbumUi::setzeEntfernenTitel(int, const QString &) {}
void AlbumUi::NeuZeichnen(int) {}
bool AlbumUi::fokussiereSeitenfenster(int)
{
    return true;
}
void AlbumUi::zeigeSeitenfenster(int) {}
int AlbumUi::aktiveSeite()
{
    return 0;
}
void AlbumUi::schliesseSeitenfenster(int) {}
void AlbumUi::zeigeSeitenHintergrund(int, const QImage &, qint32) {}
void AlbumUi::meldeSeitenHintergrund(int, const QString &, const refusal::Refusal &) {}
QString AlbumUi::hauptfenstertitel()
{
    return QStringLiteral("MirvoMirvo");
}
void AlbumUi::AktualisiereAlbumExplorer() {}
void AlbumUi::waehleExplorerKnoten(int) {}
void AlbumUi::zeigeRecentFiles(const std::array<QString, 11> &) {}
void AlbumUi::schliesseStartfenster() {}
void AlbumUi::versteckeStartfenster() {}
void AlbumUi::setzeWartecursor(bool) {}
QString AlbumUi::ZeigeOeffnenDialog(const QString &, int, const QString &)
{
    // An empty path counts as cancelled, so SeiteOeffnen adds no page.
    return {};
}
QString AlbumUi::ZeigeSpeichernDialog(const QString &, int &)
{
    return {};
}
int AlbumUi::FrmUngespFiles(int Vorgabe)
{
    // The caller's own default becomes the answer: Vorgabe 2 comes back as 2, cancel.
    return Vorgabe;
}
int AlbumUi::frageKopieUeberschreiben(const QString &Text, const QString &Titel)
{
    return Meldung(Text, meldung::JaNeinAlle, Titel);
}

namespace {
Dienst<AlbumUi> g_albumUi{"AlbumUi"};
} // namespace

AlbumUi &albumUi()
{
    return g_albumUi.get();
}

void setzeAlbumUi(AlbumUi *ui)
{
    g_albumUi.set(ui);
}
