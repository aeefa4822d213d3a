#include "album/album_ui.h"

#include "base/meldung.h"

AlbumUi::~AlbumUi() = default;

bool AlbumUi::ErzeugeSeitenfenster(int, QString &)
{
    return true;
}
void AlbumUi::SetzeSeitentitel(int, const QString &) {}
void AlbumUi::SetzeEntfernenTitel(int, const QString &) {}
void AlbumUi::NeuZeichnen(int) {}
bool AlbumUi::FokussiereSeitenfenster(int)
{
    return true;
}
void AlbumUi::ZeigeSeitenfenster(int) {}
void AlbumUi::SchliesseSeitenfenster(int) {}
void AlbumUi::ZeigeSeitenHintergrund(int, const QImage &, qint32) {}
QString AlbumUi::Hauptfenstertitel()
{
    return QStringLiteral("MirvoMirvo");
}
void AlbumUi::AktualisiereAlbumExplorer() {}
void AlbumUi::WaehleExplorerKnoten(int) {}
void AlbumUi::ZeigeRecentFiles(const std::array<QString, 11> &) {}
void AlbumUi::SchliesseStartfenster() {}
void AlbumUi::VersteckeStartfenster() {}
void AlbumUi::SetzeWartecursor(bool) {}
QString AlbumUi::ZeigeOeffnenDialog(const QString &, int, const QString &)
{
    return {};
}
QString AlbumUi::ZeigeSpeichernDialog(const QString &, int)
{
    return {};
}
int AlbumUi::FrmUngespFiles(int Vorgabe)
{
    return Vorgabe;
}
int AlbumUi::FrageKopieUeberschreiben(const QString &Text, const QString &Titel)
{
    return Meldung(Text, meldung::JaNeinAlle, Titel);
}

namespace {
AlbumUi *&installed()
{
    static AlbumUi *ui = nullptr;
    return ui;
}
} // namespace

AlbumUi &albumUi()
{
    static AlbumUi standard;
    return installed() ? *installed() : standard;
}

void setzeAlbumUi(AlbumUi *ui)
{
    installed() = ui;
}
