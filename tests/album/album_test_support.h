/*
 * Lets the album code run without windows. The fixture resets the global album and its slots and
 * registers a RecorderUi, so that calls meant for the windows end up in a list of texts and a few
 * fields. A test prepares failures and dialog answers in the recorder beforehand, runs the model
 * and then looks at what was recorded. The registration is a plain pointer into the fixture and is
 * taken back in TearDown.
 */
#pragma once
// A recorder in place of the windows, and a fixture that gives every test a fresh album model,
// program folder and message recorder.

#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/path_repair.h"
#include "common/base_fixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

// Tests search the recorded texts literally, so their wording is part of what tests rely on.
// Captions of the remove command and the recent files leave no entry in calls, only in their own
// fields.
class RecorderUi : public AlbumUi {
public:
    QStringList calls;
    std::map<int, QString> titel;         // window captions per slot
    std::map<int, QString> entfernen;     // remove-command captions per slot
    std::set<int> fenster;                // slots with a window
    bool fensterFehler = false;           // creating a window fails
    std::set<int> nichtFokussierbar;      // windows that cannot take the focus
    std::deque<QString> oeffnenAntworten; // answers of the open dialog, then ""
    // Used up from the front like the answers of the open dialog; once empty, the dialog counts as
    // cancelled.
    std::deque<QString> speichernAntworten;
    int ungespAntwort = -1; // -1: closed without an answer
    std::array<QString, 11> recent;
    int recentAufrufe = 0;
    QImage hintergrundBild;
    qint32 hintergrundFarbe = -1;

    // The attempt is recorded before the failure is decided, so a failed window appears in calls
    // but not in fenster.
    bool erzeugeSeitenfenster(int Seite, QString &Fehler) override
    {
        calls << QStringLiteral("Erzeuge %1").arg(Seite);
        if (fensterFehler) {
            Fehler = QStringLiteral("kein Fenster");
            return false;
        }
        fenster.insert(Seite);
        return true;
    }
    void setzeSeitentitel(int Seite, const QString &Caption) override
    {
        calls << QStringLiteral("Titel %1 %2").arg(Seite).arg(Caption);
        titel[Seite] = Caption;
    }
    void setzeEntfernenTitel(int Seite, const QString &Text) override { entfernen[Seite] = Text; }
    void NeuZeichnen(int Seite) override { calls << QStringLiteral("NeuZeichnen %1").arg(Seite); }
    bool fokussiereSeitenfenster(int Seite) override
    {
        calls << QStringLiteral("Fokus %1").arg(Seite);
        return !nichtFokussierbar.count(Seite);
    }
    void zeigeSeitenfenster(int Seite) override { calls << QStringLiteral("Zeige %1").arg(Seite); }
    void schliesseSeitenfenster(int Seite) override
    {
        calls << QStringLiteral("Schliesse %1").arg(Seite);
        fenster.erase(Seite);
    }
    // Keeps only the picture and colour of the latest call, whatever the page.
    void zeigeSeitenHintergrund(int Seite, const QImage &Bild, qint32 Farbe) override
    {
        calls << QStringLiteral("Hintergrund %1").arg(Seite);
        hintergrundBild = Bild;
        hintergrundFarbe = Farbe;
    }
    void meldeSeitenHintergrund(int Seite, const QString &Datei, const refusal::Refusal &Grund) override
    {
        calls << QStringLiteral("Hintergrund %1 nicht gehabt: %2, %3").arg(Seite).arg(Datei).arg(int(Grund.kind));
    }
    void AktualisiereAlbumExplorer() override { calls << QStringLiteral("Explorer"); }
    void waehleExplorerKnoten(int Knoten) override { calls << QStringLiteral("Knoten %1").arg(Knoten); }
    void zeigeRecentFiles(const std::array<QString, 11> &r) override
    {
        recent = r;
        ++recentAufrufe;
    }
    void schliesseStartfenster() override { calls << QStringLiteral("Startfenster zu"); }
    // Recorded before the queue is looked at, so a cancelled dialog can be seen too.
    QString ZeigeOeffnenDialog(const QString &Startordner, int FilterIndex, const QString &Datei) override
    {
        calls << QStringLiteral("Oeffnen %1|%2|%3").arg(Startordner).arg(FilterIndex).arg(Datei);
        if (oeffnenAntworten.empty())
            return {};
        const QString a = oeffnenAntworten.front();
        oeffnenAntworten.pop_front();
        return a;
    }
    // FilterIndex is a reference for the user's choice, but it stays as passed in: the recorder
    // answers with a path alone.
    QString ZeigeSpeichernDialog(const QString &Pfad, int &FilterIndex) override
    {
        calls << QStringLiteral("Speichern %1|%2").arg(Pfad).arg(FilterIndex);
        if (speichernAntworten.empty())
            return {};
        const QString a = speichernAntworten.front();
        speichernAntworten.pop_front();
        return a;
    }
    // With no answer set, the caller's own default comes back, as if the window had been closed.
    int FrmUngespFiles(int Vorgabe) override
    {
        calls << QStringLiteral("Ungespeichert");
        return ungespAntwort < 0 ? Vorgabe : ungespAntwort;
    }
};

class AlbumFixture : public BaseFixture {
protected:
    RecorderUi ui;

    void SetUp() override
    {
        BaseFixture::SetUp();
        Album = AlbumTyp{};
        // An empty album has element 0 and no pages; AlbumTyp{} alone would leave the array
        // undimensioned.
        Album.Seiten.redim(0, 0);
        setzeSeitenslotsZurueck();
        // Album and slots are reset first, so the recorder hears nothing of that clean-up.
        setzeAlbumUi(&ui);
        installiereBildpfadReparatur(); // as the program's start does
    }
    void TearDown() override
    {
        // Must happen before the fixture and its ui member are destroyed, or the model would keep
        // a dangling pointer.
        setzeAlbumUi(nullptr);
        BaseFixture::TearDown();
    }
};
