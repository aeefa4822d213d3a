#pragma once
// The windows' side of the album model: page windows in the main window's page area, the
// album explorer, the recent-album menus, the start-up window and the dialogs.

#include "album/album_ui.h"

class frmMDI;
class frmNotePad;
enum class Fensterrolle;

class HauptfensterUi : public AlbumUi {
public:
    explicit HauptfensterUi(frmMDI *hauptfenster);

    // A page window for slot Seite in the page area, shown; a template window for Rolle.
    frmNotePad *erzeugeFenster(int Seite, Fensterrolle Rolle);

    bool erzeugeSeitenfenster(int Seite, QString &Fehler) override;
    void setzeSeitentitel(int Seite, const QString &Caption) override;
    void setzeEntfernenTitel(int Seite, const QString &Text) override;
    void NeuZeichnen(int Seite) override;
    bool fokussiereSeitenfenster(int Seite) override;
    int aktiveSeite() override;
    void zeigeSeitenfenster(int Seite) override;
    void schliesseSeitenfenster(int Seite) override;
    void zeigeSeitenHintergrund(int Seite, const QImage &Bild, qint32 Farbe) override;
    void meldeSeitenHintergrund(int Seite, const QString &Datei, const refusal::Refusal &Grund) override;
    QString hauptfenstertitel() override;
    void AktualisiereAlbumExplorer() override;
    void waehleExplorerKnoten(int Knoten) override;
    void zeigeRecentFiles(const std::array<QString, 11> &RecentFiles) override;
    void schliesseStartfenster() override;
    void versteckeStartfenster() override;
    void setzeWartecursor(bool An) override;
    QString ZeigeOeffnenDialog(const QString &Startordner, int FilterIndex, const QString &Datei) override;
    QString ZeigeSpeichernDialog(const QString &Pfad, int &FilterIndex) override;
    // The question's answer; closing it means cancel (2).
    int FrmUngespFiles(int Vorgabe) override;

private:
    frmMDI *m_hauptfenster;
    bool m_wartecursor = false;
};
