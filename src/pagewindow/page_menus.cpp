// The page window's menus: the menu bar that the main window shows while the window is its
// active child, the hidden menus, and the commands behind them that belong to the page itself
// (saving, closing and removing it, the templates, the rebuild, the child windows). Commands
// that the main window's menus have as well run there.

#include "pagewindow/page_window.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/recent_albums.h"
#include "base/general_helpers.h"
#include "base/meldung.h"
#include "elements/core/stacking_list.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_play_services.h"

#include <QAction>
#include <QChar>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {

// Menu items whose shortcut works wherever the keyboard is in the main window, while the menu
// is in its menu bar.
void setzeTaste(QAction *a, const QKeySequence &Taste)
{
    a->setShortcut(Taste);
    a->setShortcutContext(Qt::WindowShortcut);
}

} // namespace

QMenu *frmNotePad::menue(const char *Name, const QString &Caption)
{
    auto *m = new QMenu(Caption, this);
    m->setObjectName(QString::fromLatin1(Name));
    m->menuAction()->setObjectName(QString::fromLatin1(Name));
    // The shared commands follow what the main window can run at the moment.
    connect(m, &QMenu::aboutToShow, this, &frmNotePad::aktualisiereHauptbefehle);
    m_menues.append(m);
    return m;
}

QAction *frmNotePad::eintrag(QMenu *Menue, const char *Name, const QString &Caption, void (frmNotePad::*Befehl)())
{
    QAction *a = Menue->addAction(Caption);
    a->setObjectName(QString::fromLatin1(Name));
    if (Befehl)
        connect(a, &QAction::triggered, this, Befehl);
    return a;
}

QAction *frmNotePad::hauptbefehl(QMenu *Menue, const char *Name, const QString &Caption, Hauptbefehl Befehl)
{
    QAction *a = eintrag(Menue, Name, Caption);
    connect(a, &QAction::triggered, this, [Befehl] { hauptfenster().Ausfuehren(Befehl); });
    m_hauptbefehle.emplace_back(a, Befehl);
    return a;
}

void frmNotePad::baueMenues()
{
    mnuFile = menue("mnuFile", QStringLiteral("&Datei"));
    mnuNeuAlbum = eintrag(mnuFile, "mnuNeuAlbum", QStringLiteral("Neues &Album"), &frmNotePad::mnuNeuAlbum_Click);
    mnuOeffneAlbum = eintrag(mnuFile, "mnuOeffneAlbum", QStringLiteral("Albu&m öffnen"), &frmNotePad::mnuOeffneAlbum_Click);
    mnuSpeicherAlbum =
        eintrag(mnuFile, "mnuSpeicherAlbum", QStringLiteral("Album &Speichern"), &frmNotePad::mnuSpeicherAlbum_Click);
    mnuSpeichernUnterAlbum = eintrag(mnuFile, "mnuSpeichernUnterAlbum", QStringLiteral("Album Speichern &unter..."),
                                     &frmNotePad::mnuSpeichernUnterAlbum_Click);
    mnuSeperator1 = mnuFile->addSeparator();
    mnuSeperator1->setObjectName(QStringLiteral("mnuSeperator1"));
    mnuFExit = hauptbefehl(mnuFile, "mnuFExit", QStringLiteral("&Beenden"), Hauptbefehl::Beenden);
    m_recentFiles.build(mnuFile, [this](int i) { mnuRecentFile_Click(i); });

    // The commands that need a selection start disabled and follow it; paste follows the
    // clipboard.
    mnuEdit = menue("mnuEdit", QStringLiteral("&Bearbeiten"));
    const auto befehl = [this](const char *name, const QString &text, const QKeySequence &taste, void (frmNotePad::*handler)()) {
        QAction *a = eintrag(mnuEdit, name, text, handler);
        a->setEnabled(false);
        if (!taste.isEmpty())
            setzeTaste(a, taste);
        return a;
    };
    mnuECut = befehl("mnuECut", QStringLiteral("&Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X), &frmNotePad::mnuECut_Click);
    mnuECopy = befehl("mnuECopy", QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C), &frmNotePad::mnuECopy_Click);
    mnuEPaste = befehl("mnuEPaste", QStringLiteral("&Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V), &frmNotePad::mnuEPaste_Click);
    mnuEDelete = befehl("mnuEDelete", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete), &frmNotePad::mnuEDelete_Click);
    mnuESep1 = mnuEdit->addSeparator();
    mnuESep1->setObjectName(QStringLiteral("mnuESep1"));
    mnuESelectAll = befehl("mnuESelectAll", QStringLiteral("Alles aus&wählen"), QKeySequence(Qt::CTRL | Qt::Key_A),
                           &frmNotePad::mnuESelectAll_Click);
    mnuESelectAll->setEnabled(true);
    mnuETime = befehl("mnuETime", QStringLiteral("Uhrzeit/&Datum"), QKeySequence(), &frmNotePad::mnuETime_Click);
    mnuETime->setEnabled(true);
    mnuSearch = mnuEdit->addSeparator();
    mnuSearch->setObjectName(QStringLiteral("mnuSearch"));
    mnuSFind = eintrag(mnuEdit, "mnuSFind", QStringLiteral("&Suchen"));
    mnuSFindNext = eintrag(mnuEdit, "mnuSFindNext", QStringLiteral("&Weitersuchen"));
    setzeTaste(mnuSFindNext, QKeySequence(Qt::Key_F3));
    for (QAction *a : {mnuETime, mnuSearch, mnuSFind, mnuSFindNext})
        a->setVisible(false);

    mnuAlbum = menue("mnuAlbum", QStringLiteral("Album"));
    mnuFNew = eintrag(mnuAlbum, "mnuFNew", QStringLiteral("&Neue Seite Hinzufügen"), &frmNotePad::mnuFNew_Click);
    setzeTaste(mnuFNew, QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFOpen = eintrag(mnuAlbum, "mnuFOpen", QStringLiteral("Vorh. Seite Hinzu&fügen..."), &frmNotePad::mnuFOpen_Click);
    mnuSeiteEntfernen =
        eintrag(mnuAlbum, "mnuSeiteEntfernen", QStringLiteral("Seite &Entfernen"), &frmNotePad::mnuSeiteEntfernen_Click);
    // A template window is no page of the album's list.
    mnuSeiteEntfernen->setEnabled(!istVorlage());
    mnuFClose = eintrag(mnuAlbum, "mnuFClose", QStringLiteral("Seite S&chließen"), &frmNotePad::mnuFClose_Click);
    mnuFSave = eintrag(mnuAlbum, "mnuFSave", QStringLiteral("Seite S&peichern"), &frmNotePad::mnuFSave_Click);
    mnuFSaveAs = eintrag(mnuAlbum, "mnuFSaveAs", QStringLiteral("Seite Spei&chern unter..."), &frmNotePad::mnuFSaveAs_Click);
    mnuSeitealsvorlage = mnuAlbum->addMenu(QStringLiteral("Seite als Vorlage"));
    mnuSeitealsvorlage->setObjectName(QStringLiteral("mnuSeitealsvorlage"));
    mnuSeitealsvorlage->menuAction()->setObjectName(QStringLiteral("mnuSeitealsvorlage"));
    mnuZurSeitenvorlage = eintrag(mnuSeitealsvorlage, "mnuZurSeitenvorlage", QStringLiteral("zur Seitenvorlage"),
                                  &frmNotePad::mnuZurSeitenvorlage_Click);
    mnuZurUmschlagvorlage = eintrag(mnuSeitealsvorlage, "mnuZurUmschlagvorlage", QStringLiteral("zur Umschlagvorlage"),
                                    &frmNotePad::mnuZurUmschlagvorlage_Click);

    mnuAnsicht = menue("mnuAnsicht", QStringLiteral("&Ansicht"));
    mnuWerkzeug = hauptbefehl(mnuAnsicht, "mnuWerkzeug", QStringLiteral("&Werkzeug"), Hauptbefehl::Werkzeug);
    mnuAlbumExplorer = hauptbefehl(mnuAnsicht, "mnuAlbumExplorer", QStringLiteral("&Album Explorer"), Hauptbefehl::AlbumExplorer);
    mnuMirvoMirvoExplorer = hauptbefehl(mnuAnsicht, "mnuMirvoMirvoExplorer", QStringLiteral("&Mirvo Mirvo Explorer"),
                                        Hauptbefehl::MirvoMirvoExplorer);
    sepAnsicht1 = mnuAnsicht->addSeparator();
    sepAnsicht1->setObjectName(QStringLiteral("sepAnsicht1"));
    mnuNeuzeichnen = eintrag(mnuAnsicht, "mnuNeuzeichnen", QStringLiteral("&Neuzeichnen"), &frmNotePad::mnuNeuzeichnen_Click);
    setzeTaste(mnuNeuzeichnen, QKeySequence(Qt::Key_F4));

    // A menu of the bar that is never shown; its items are reached only from code.
    mnuOptions = menue("mnuOptions", QStringLiteral("&Optionen"));
    mnuOptions->menuAction()->setVisible(false);
    mnuFont = mnuOptions->addMenu(QStringLiteral("Schrift&art"));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    mnuFont->menuAction()->setObjectName(QStringLiteral("mnuFont"));
    mnuFontName = eintrag(mnuFont, "mnuFontName", QStringLiteral("FontName"), &frmNotePad::mnuFontName_Click);
    // The properties commands come with the element mouse and keys; until then the item waits.
    mnuEigenschaften =
        eintrag(mnuOptions, "mnuEigenschaften", QStringLiteral("&Eigenschaften"), &frmNotePad::mnuEigenschaften_Click);

    baueEinfuegenMenue();

    mnuExtras = menue("mnuExtras", QStringLiteral("E&xtras"));
    mnuWizzard = hauptbefehl(mnuExtras, "mnuWizzard", QStringLiteral("&Wizzard ... "), Hauptbefehl::Wizzard);
    mnuGenerieren =
        hauptbefehl(mnuExtras, "mnuGenerieren", QStringLiteral("Spezial&seiten generieren"), Hauptbefehl::Spezialseiten);
    mnuHTMLGenerieren =
        hauptbefehl(mnuExtras, "mnuHTMLGenerieren", QStringLiteral("&HTMLAlbum generieren"), Hauptbefehl::HtmlAlbum);
    mnuHtmlAlbumForMail =
        hauptbefehl(mnuExtras, "mnuHtmlAlbumForMail", QStringLiteral("HTMLAlbum &Mail"), Hauptbefehl::HtmlAlbumMail);
    mnuVorlagen = hauptbefehl(mnuExtras, "mnuVorlagen", QStringLiteral("Vor&lagen ..."), Hauptbefehl::Vorlagen);
    mnuOptionen = hauptbefehl(mnuExtras, "mnuOptionen", QStringLiteral("&Optionen..."), Hauptbefehl::Optionen);

    mnuWindow = menue("mnuWindow", QStringLiteral("&Fenster"));
    mnuWCascade = eintrag(mnuWindow, "mnuWCascade", QStringLiteral("Ü&berlappend"), &frmNotePad::mnuWCascade_Click);
    mnuWTile = eintrag(mnuWindow, "mnuWTile", QStringLiteral("&Anordnen"), &frmNotePad::mnuWTile_Click);
    mnuWArrange = eintrag(mnuWindow, "mnuWArrange", QStringLiteral("&Symbole anordnen"), &frmNotePad::mnuWArrange_Click);
    connect(mnuWindow, &QMenu::aboutToShow, this, &frmNotePad::zeigeFensterliste);

    mnuHilfe = menue("mnuHilfe", QStringLiteral("&?"));
    Hilfe = hauptbefehl(mnuHilfe, "Hilfe", QStringLiteral("&Hilfe"), Hauptbefehl::Hilfe);
    mnuLanguage = hauptbefehl(mnuHilfe, "mnuLanguage", QStringLiteral("&Language/Sprache"), Hauptbefehl::Sprache);
    mnuInfo = hauptbefehl(mnuHilfe, "mnuInfo", QStringLiteral("Inf&o ..."), Hauptbefehl::Info);

    // The menus that are popped up, not in the bar.
    baueElementmenue();
    mnuBildChap = new QMenu(QStringLiteral("Bild"), this);
    mnuBildChap->setObjectName(QStringLiteral("mnuBildChap"));
    mnuBildChap->menuAction()->setObjectName(QStringLiteral("mnuBildChap"));
    MnuBildEigenschaften = eintrag(mnuBildChap, "MnuBildEigenschaften", QStringLiteral("Eigenschaften"),
                                   &frmNotePad::MnuBildEigenschaften_Click);
    mnuOrbik = new QMenu(QStringLiteral("Orbik"), this);
    mnuOrbik->setObjectName(QStringLiteral("mnuOrbik"));
    mnuOrbik->menuAction()->setObjectName(QStringLiteral("mnuOrbik"));
    MnuOrbikEigenschaften = eintrag(mnuOrbik, "MnuOrbikEigenschaften", QStringLiteral("Eigenschaften"),
                                    &frmNotePad::MnuOrbikEigenschaften_Click);

    aktualisiereHauptbefehle();
}

void frmNotePad::aktualisiereHauptbefehle()
{
    Hauptfensterdienste &h = hauptfenster();
    for (const auto &[aktion, befehl] : m_hauptbefehle)
        aktion->setEnabled(h.Verfuegbar(befehl));
}

// ---- the album -----------------------------------------------------------------------------------

void frmNotePad::mnuNeuAlbum_Click()
{
    AlbumNeu();
}

void frmNotePad::mnuOeffneAlbum_Click()
{
    albumOeffnen(QString());
}

void frmNotePad::mnuSpeicherAlbum_Click()
{
    AlbumSpeichern(false);
}

void frmNotePad::mnuSpeichernUnterAlbum_Click()
{
    AlbumSpeichern(true);
}

void frmNotePad::mnuRecentFile_Click(int Index)
{
    if (Index >= 1 && Index <= 10)
        albumOeffnen(RecentFiles[std::size_t(Index)]);
}

void frmNotePad::mnuFNew_Click()
{
    NeueSeite(QString(), false);
}

void frmNotePad::mnuFOpen_Click()
{
    QString pfad;
    SeiteOeffnen(0, pfad, false);
}

// ---- this page ---------------------------------------------------------------------------------

void frmNotePad::mnuFClose_Click()
{
    QWidget *w = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    w->close();
}

void frmNotePad::mnuFSave_Click()
{
    if (SpeicherDieseForm(false, false) == SpeichernAbgebrochen)
        Meldung(QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"), meldung::NurOk,
                QStringLiteral("Abbruch"));
}

void frmNotePad::mnuFSaveAs_Click()
{
    SpeicherDieseForm(false, true);
}

void frmNotePad::kopiereInVorlage(Fensterrolle Vorlage)
{
    if (istSlot(m_tag) && SeitenStatusListe[m_tag].Frei == 0)
        SeiteAlsVorlage(m_tag, Vorlage);
}

void frmNotePad::mnuZurSeitenvorlage_Click()
{
    kopiereInVorlage(Fensterrolle::Seitenvorlage);
}

void frmNotePad::mnuZurUmschlagvorlage_Click()
{
    kopiereInVorlage(Fensterrolle::Umschlagvorlage);
}

void frmNotePad::mnuNeuzeichnen_Click()
{
    NeuZeichnen();
}

void frmNotePad::mnuFontName_Click()
{
    if (istSlot(m_tag))
        ZeigeEbenen(m_tag, 1);
}

// ---- the child windows -------------------------------------------------------------------------

void frmNotePad::mnuWCascade_Click()
{
    hauptfenster().Arrange(0);
}

void frmNotePad::mnuWTile_Click()
{
    hauptfenster().Arrange(1);
}

void frmNotePad::mnuWArrange_Click()
{
    hauptfenster().Arrange(3);
}

void frmNotePad::zeigeFensterliste()
{
    qDeleteAll(m_fensterliste);
    m_fensterliste.clear();
    Hauptfensterdienste &h = hauptfenster();
    const QList<QWidget *> kinder = h.Kindfenster();
    if (kinder.isEmpty())
        return;
    QAction *trenner = mnuWindow->addSeparator();
    trenner->setObjectName(QStringLiteral("mnuWindowListe"));
    m_fensterliste.append(trenner);
    const QWidget *aktiv = h.AktivesKind();
    for (qsizetype i = 0; i < kinder.size(); ++i) {
        QWidget *kind = kinder[i];
        // The first nine are reached by their number.
        const QString nummer = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        QAction *a = mnuWindow->addAction(nummer + escapeMenuText(kind->windowTitle()));
        a->setObjectName(QStringLiteral("mnuWindowListe%1").arg(i + 1));
        a->setCheckable(true);
        a->setChecked(kind == aktiv);
        const QPointer<QWidget> ziel(kind);
        connect(a, &QAction::triggered, this, [ziel] {
            if (ziel)
                hauptfenster().AktiviereKind(ziel);
        });
        m_fensterliste.append(a);
    }
}

// ---- navigation buttons ------------------------------------------------------------------------

void frmNotePad::PicZurueck_Click()
{
    if (Spielmodus)
        hauptfenster().GeheZuSeite(windowTitle(), -1);
}

void frmNotePad::PicVor_Click()
{
    if (Spielmodus)
        hauptfenster().GeheZuSeite(windowTitle(), 1);
}

void frmNotePad::PicInhalt_Click()
{
    if (!Spielmodus)
        return;
    // The contents page is the first page named exactly "Inhalt".
    for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
        if (Album.Seiten[i].Name == QLatin1String("Inhalt")) {
            Hauptfensterdienste &h = hauptfenster();
            h.waehleExplorerKnoten(i + 1);
            h.AlbumExplorer_DblClick();
            return;
        }
    }
    const int antwort = Meldung(QStringLiteral("Es wurde bisher kein Inhaltsverzeichnis erstellt") + QChar(13)
                                    + QStringLiteral("Möchten Sie jetzt eins erstellen?"),
                                meldung::JaNein, QStringLiteral("Hinweis"));
    if (antwort == meldung::Ja)
        hauptfenster().Ausfuehren(Hauptbefehl::Inhaltsseite);
}

void frmNotePad::PicZurueck_DblClick()
{
    if (!Spielmodus)
        mnuEinfNavigation_Click();
}

void frmNotePad::PicInhalt_DblClick()
{
    if (!Spielmodus)
        mnuEinfNavigation_Click();
}

void frmNotePad::PicVor_DblClick()
{
    if (!Spielmodus)
        mnuEinfNavigation_Click();
}
