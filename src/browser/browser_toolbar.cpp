// The browser window's tool bar: its 24 buttons, the click on one, the enabling rule that the
// tool bar shares with the popup menu, and the commands the tool bar carries out itself.

#include "browser/picture_browser.h"

#include "base/message.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "browser/print_hook.h"
#include "browser/browser_tools.h"
#include "browser/picture_editing_hook.h"
#include "browser/browser_popup_menu.h"
#include "browser/core/browser_layout.h"
#include "browser/core/toolbar_rules.h"
#include "elements/pic_view.h"
#include "picture/picture_cache.h"
#include "picture/pixel_memory.h"
#include "platform/app_paths.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QPixmap>
#include <QToolBar>

namespace {

// One row of the tool bar. Two of the words do different jobs: the key names the QAction (object
// name "Button_" plus key), while the description picks the command when the button is clicked.
struct Knopfdaten {
    const char16_t *key; // nullptr: separator
    // Stored as the property "Beschreibung" and handed to werkzeugleiste::klickFuer on a click, so
    // changing it changes which command the button runs.
    const char16_t *beschreibung;
    const char16_t *tipp;
    const char16_t *englisch; // nullptr: the German tip in both languages
    // File name without ending; the picture is loaded as Explorerbilder/<bild>.png.
    const char *bild;
};

// The buttons in their order; the enabling rule addresses them by their number (from 1).
const Knopfdaten knopfdaten[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {u"Zurück", u"Zurück", u"Zurück", u"back", "Back"},
    {u"Weiter", u"Weiter", u"Weiter", u"forward", "Forward"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {u"Ausschneiden", u"Ausschneiden", u"Ausschneiden", u"cut", "Cut"},
    {u"Kopieren", u"Kopieren", u"Kopieren", u"copy", "Copy"},
    {u"Einfügen", u"Einfügen", u"Einfügen", u"paste", "Paste"},
    {u"Löschen", u"Löschen", u"Löschen", u"delete", "Delete"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {u"Eigenschaften", u"Eigenschaften", u"Eigenschaften", u"properties", "Properties"},
    {u"Vollbild", u"Vollbild", u"Vollbild Anzeige", u"fullscreen", "View"},
    {u"drehr", u"drehr", u"90° nach links drehen", u"turn left 90°", "TurnLeft"},
    {u"drehl", u"drehl", u"90° nach rechts drehen", u"turn right 90°", "TurnRight"},
    {u"Zeichnen", u"Zeichnen", u"Foto Bearbeitung", u"Foto Working", "Drawing"},
    {u"Pano", u"Panorama", u"Panorama erstellen", nullptr, "Pano1"},
    {u"Print", u"Print", u"Drucken", u"Print", "Print"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {u"Scanner / Kamera", u"Twain", u"Import Kamera / Sanner", u"Import Cam / Scan", "Camera"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {u"PfadRunter", u"PfadRunter", u"Übergeordneter Ordner", u"Folder Down", "PfadRunter"},
    {u"NeuVerz", u"NeuVerz", u"Neuen Ordner erstellen", u"New Folder", "NeuVerz"},
    {u"Zoom", u"Zoom", u"Größe Ändern", u"Size Thumbs", "Zoom"},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {u"Frage", u"Hilfe", u"Hilfe", u"Help", "Frage"},
};
constexpr int AnzahlKnoepfe = int(std::size(knopfdaten));
// Separators count as well, so a row put in or taken out shifts the numbers of the rows after it.
// This check stops the build when the length changes; the numbers below then have to be gone
// through by hand.
static_assert(AnzahlKnoepfe == 24);

// Numbers of the buttons the enabling rule and the commands address.
constexpr int KnopfZurueck = 2, KnopfWeiter = 3, KnopfEinfuegen = 7, KnopfZeichnen = 14, KnopfPanorama = 15,
              KnopfPrint = 16,
              KnopfZoom = 22;
// The buttons that need at least one selected file: cut, copy, delete, properties, full screen,
// the two turns and drawing. Number 14 is also KnopfZeichnen, which checkPopup narrows further.
constexpr int DateiKnoepfe[] = {5, 6, 8, 10, 11, 12, 13, 14};

// A nullptr gives a null QString, so the table may leave a text out.
QString text(const char16_t *t)
{
    return t ? QString::fromUtf16(t) : QString();
}

// The face of a disabled button: its picture in pale grey and half transparent. The style's
// own disabled face barely changes a picture drawn in grey already (copy, print).
QPixmap blass(const QImage &bild)
{
    // The loop reads each line as QRgb values, which needs 32 bits per pixel and colours not
    // multiplied by alpha; ARGB32 guarantees both.
    QImage b = bild.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < b.height(); ++y) {
        auto *z = reinterpret_cast<QRgb *>(b.scanLine(y));
        for (int x = 0; x < b.width(); ++x) {
            // Squeezes the brightness into 170 to 250: black becomes 170, a mid grey of 128
            // becomes 170 + 40 = 210, white 250. Alpha drops to two fifths, so an opaque pixel
            // goes from 255 to 102 and a fully transparent one stays transparent.
            const int g = 170 + qGray(z[x]) * 80 / 255;
            z[x] = qRgba(g, g, g, qAlpha(z[x]) * 2 / 5);
        }
    }
    return QPixmap::fromImage(b);
}

// A folder must be readable to list its files and, on Unix, executable to be entered; a path that
// is gone or is a plain file fails at isDir.
bool zeigbar(const QString &ordner)
{
    const QFileInfo info(ordner);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

void FrmBildviewer::baueWerkzeugleiste()
{
    tbToolBar->setIconSize(QSize(24, 24) - QSize(4, 4));
    tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const Knopfdaten &k : knopfdaten) {
        QAction *a = nullptr;
        if (!k.key) {
            a = tbToolBar->addSeparator();
        } else {
            const QImage bild =
                apppaths::dataPicture(QStringLiteral("Explorerbilder/%1.png").arg(QLatin1String(k.bild)));
            QIcon icon(QPixmap::fromImage(bild));
            // A picture that could not be loaded leaves the button with an empty icon; the pale
            // face is made from real pixels only.
            if (!bild.isNull())
                icon.addPixmap(blass(bild), QIcon::Disabled);
            a = tbToolBar->addAction(icon, text(k.tipp));
            a->setObjectName(QStringLiteral("Button_") + text(k.key));
            a->setProperty("Key", text(k.key));
            a->setProperty("Beschreibung", text(k.beschreibung));
            a->setToolTip(text(k.tipp));
            connect(a, &QAction::triggered, this, [this, a] { tbToolBar_ButtonClick(a); });
        }
        // Separators go into the list too, which keeps position + 1 equal to the number that
        // Button() takes.
        m_knoepfe << a;
    }
    // Qt flips the checked state itself before it sends triggered; wechsleGroesse then sets it
    // from GroessenModus, so the button follows the mode and not the number of clicks.
    Button(KnopfZoom)->setCheckable(true);
    // The print sheet is reached only once it is installed.
    Button(KnopfPrint)->setEnabled(false);
}

// Takes the number counted from 1 and gives nullptr outside the list, also while the bar has not
// been built. The number of a separator yields the separator's action.
QAction *FrmBildviewer::Button(int Nr) const
{
    return Nr >= 1 && Nr <= m_knoepfe.size() ? m_knoepfe.at(Nr - 1) : nullptr;
}

// Changes the tool tips only; action texts, keys and descriptions stay German, so the click
// dispatch does not depend on the language. Needs the bar built first, because it reads m_knoepfe
// by position.
void FrmBildviewer::setzeToolbarSprache()
{
    const bool englisch = Optionen.Sprache == QLatin1String("englisch");
    for (int i = 0; i < AnzahlKnoepfe; ++i) {
        const Knopfdaten &k = knopfdaten[i];
        if (k.key)
            m_knoepfe.at(i)->setToolTip(text(englisch && k.englisch ? k.englisch : k.tipp));
    }
}

bool FrmBildviewer::zoomGedrueckt() const
{
    return Button(KnopfZoom) && Button(KnopfZoom)->isChecked();
}

// Translates the button's description into an action, runs it and then sets the enabling anew,
// since a command may have changed the selection, the file clipboard or the history. Inside this
// method the parameter hides the member function Button().
void FrmBildviewer::tbToolBar_ButtonClick(QAction *Button)
{
    const werkzeugleiste::Klick k = werkzeugleiste::klickFuer(Button->property("Beschreibung").toString());
    switch (k.aktion) {
    case werkzeugleiste::Aktion::Zurueck:
        geheZurueck();
        break;
    case werkzeugleiste::Aktion::Weiter:
        geheWeiter();
        break;
    case werkzeugleiste::Aktion::Befehl:
        MenueGeklickt(k.befehl);
        break;
    case werkzeugleiste::Aktion::Hilfe:
        zeigeHilfe(QStringLiteral("MirvoMirvo Explorer.htm"));
        break;
    case werkzeugleiste::Aktion::NeuVerz:
        NeuesVerzeichnis();
        break;
    case werkzeugleiste::Aktion::PfadRunter:
        PfadRunter();
        break;
    case werkzeugleiste::Aktion::Vollbild:
        ZeigeVollbild();
        break;
    case werkzeugleiste::Aktion::Twain:
        ImportTwain();
        break;
    case werkzeugleiste::Aktion::Zoom:
        wechsleGroesse();
        break;
    case werkzeugleiste::Aktion::Print:
        Drucken();
        break;
    case werkzeugleiste::Aktion::Keine:
        break;
    }
    checkPopup();
}

// Sets the enabling of buttons and menu items together. The menu is one object shared by the
// browser windows, so its items show the state of the window that called this last. eintrag()
// gives nullptr for an unknown word, so the words used here must match those the menu's items
// send.
void FrmBildviewer::checkPopup()
{
    FrmMenue *menue = FrmMenue::instanz();
    QList<QAction *> dateiEintraege;
    for (const char *befehl : {"Ausschneiden", "Kopieren", "Löschen", "Eigenschaften", "drehen90links", "drehen90rechts",
                               "Umbenennen", "MakeAVI", "Größe"})
        dateiEintraege << menue->eintrag(QString::fromUtf8(befehl));
    // The order counts: the two loops first treat the file commands alike, then the lines after
    // them narrow drawing, "Größe" and "MakeAVI" to the case that their tool is installed.
    // Panorama needs two files, print one.
    auto setze = [&](int ausgewaehlt) {
        for (QAction *a : dateiEintraege)
            a->setEnabled(ausgewaehlt >= 1);
        for (int nr : DateiKnoepfe)
            Button(nr)->setEnabled(ausgewaehlt >= 1);
        Button(KnopfPanorama)->setEnabled(ausgewaehlt >= 2 && panoramaWerkzeugVorhanden());
        Button(KnopfPrint)->setEnabled(ausgewaehlt >= 1 && druckbogenVorhanden());
        // The tools' items are reached only once their windows are installed.
        Button(KnopfZeichnen)->setEnabled(ausgewaehlt >= 1 && bildbearbeitungVorhanden());
        menue->eintrag(QStringLiteral("Größe"))->setEnabled(ausgewaehlt >= 1 && bildbearbeitungVorhanden());
        menue->eintrag(QStringLiteral("MakeAVI"))->setEnabled(ausgewaehlt >= 1 && aviWerkzeugVorhanden());
    };
    // The selection never changes "Panorama erstellen ..." and "Drucken ...": they are there
    // while their tools are installed.
    menue->eintrag(QStringLiteral("MakePano"))->setEnabled(panoramaWerkzeugVorhanden());
    menue->eintrag(QStringLiteral("Drucken"))->setEnabled(druckbogenVorhanden());
    // In this mode the file commands are off whatever is selected. The early return leaves paste,
    // back and forward as they were.
    if (FensterModus.toLower() == QLatin1String("albumvorlagen")) {
        setze(0);
        return;
    }
    int ausgewaehlt = 0;
    // The rules tell apart none, one, and two or more, so counting stops at the second hit: with
    // 500 files selected ausgewaehlt is still 2.
    for (int i = 0; i < File1.ListCount() && ausgewaehlt < 2; ++i) {
        if (File1.Selected(i))
            ++ausgewaehlt;
    }
    setze(ausgewaehlt);
    const bool zwischenablage = !DateiZwischenablage.isEmpty();
    menue->eintrag(QStringLiteral("Einfügen"))->setEnabled(zwischenablage);
    Button(KnopfEinfuegen)->setEnabled(zwischenablage);
    Button(KnopfZurueck)->setEnabled(Historie.zurueckMoeglich());
    Button(KnopfWeiter)->setEnabled(Historie.weiterMoeglich());
}

// Shows a folder reached through the history. The caller has already moved the position, so vorher
// carries the old one; if the folder cannot be shown, the position goes back there and back and
// forward start from the folder still on screen.
void FrmBildviewer::zeigeVerlaufsordner(const QString &ordner, int vorher)
{
    if (!zeigbar(ordner)) {
        Historie.VerlaufPosition = vorher;
        Historie.VerlaufNavigation = false;
        Meldung(QStringLiteral("Das Verzeichnis ") + ordner + QStringLiteral(" kann nicht angezeigt werden."),
                meldung::Ausruf, QStringLiteral("Verlauf"));
        return;
    }
    setzeDrive1(ordner);
    // Set after setzeDrive1 and directly before the folder change, so that the mark covers just
    // this one change.
    Historie.VerlaufNavigation = true;
    setzeDir1Path(ordner);
    // No change of folder took the mark away: the next change is a new one again.
    Historie.VerlaufNavigation = false;
}

void FrmBildviewer::geheZurueck()
{
    // Read before zurueck(), which may move the position; afterwards the old value could not be
    // restored.
    const int vorher = Historie.VerlaufPosition;
    const QString ordner = Historie.zurueck();
    if (!ordner.isEmpty())
        zeigeVerlaufsordner(ordner, vorher);
}

void FrmBildviewer::geheWeiter()
{
    const int vorher = Historie.VerlaufPosition;
    const QString ordner = Historie.weiter();
    if (!ordner.isEmpty())
        zeigeVerlaufsordner(ordner, vorher);
}

void FrmBildviewer::PfadRunter()
{
    // When the parent comes back equal to the current folder there is nowhere to go up to, and no
    // folder change is started.
    const QString eltern = werkzeugleiste::elternOrdner(Dir1Path());
    if (eltern != Dir1Path())
        setzeDir1Path(eltern);
}

// Asks for a name, checks it, makes it unique within the current folder and creates the directory
// there. The folder list is read again only after success.
void FrmBildviewer::NeuesVerzeichnis()
{
    const QString ordner = Dir1Path();
    const QString vorschlag = werkzeugleiste::neuerOrdnerVorschlag(ordner);
    bool ok = false;
    const QString antwort = QInputDialog::getText(this, QStringLiteral("Neuen Ordner erstellen"),
                                                  QStringLiteral("Bitte geben Sie den Namen des neuen Verzeichnisses an"),
                                                  QLineEdit::Normal, vorschlag, &ok);
    // Cancel and an empty name both end without a message.
    if (!ok || antwort.isEmpty())
        return;
    const QString fehler = werkzeugleiste::ordnerNameFehler(antwort);
    if (!fehler.isEmpty()) {
        Meldung(QStringLiteral("Der Ordner \"") + antwort + QStringLiteral("\" kann nicht erstellt werden.") + QChar(13)
                    + fehler,
                meldung::Ausruf, QStringLiteral("Neuer Ordner"));
        return;
    }
    bool angehaengt = false;
    // May return a name other than the one typed; angehaengt tells so, and from here on name
    // counts, not antwort.
    const QString name = werkzeugleiste::freierOrdnerName(ordner, antwort, &angehaengt);
    if (angehaengt)
        Meldung(QStringLiteral("Verzeichnis existierte bereits! Es wurde das Verzeichnis: ") + name
                    + QStringLiteral(" neu erstellt"),
                meldung::Ausruf, QStringLiteral("Neuer Ordner"));
    const QString pfad = ordner + browserlayout::pfadTrenner(ordner) + name;
    // mkdir creates a single level and reports failure for a missing parent, for lacking rights
    // and for a name taken in the meantime.
    if (!QDir().mkdir(pfad)) {
        Meldung(QStringLiteral("Der Ordner \"") + pfad + QStringLiteral("\" konnte nicht erstellt werden."),
                meldung::Ausruf, QStringLiteral("Neuer Ordner"));
        return;
    }
    Dir1Refresh();
}

// Opens the first selected file in list order, however many are selected; without a selection
// nothing happens.
void FrmBildviewer::ZeigeVollbild()
{
    int erster = -1;
    for (int i = 0; i < File1.ListCount(); ++i) {
        if (File1.Selected(i)) {
            erster = i;
            break;
        }
    }
    if (erster < 0)
        return;
    const QString pfad = File1.Path() + browserlayout::pfadTrenner(File1.Path()) + File1.List(erster);
    // Must be set before the view is made, which is handed nothing but this window.
    VollbildDatei = pfad;
    // The view reads its picture through the store the album's pages share: what it read for
    // itself alone is given back with the view, what the pages hold stays.
    const bool gehalten = pictureCache().keptPicture(pfad) != nullptr;
    {
        // exec() returns when the view is closed, and the block destroys it before its picture is
        // dropped from the cache below.
        frmPicView v(this);
        v.setWindowState(Qt::WindowMaximized);
        v.exec();
    }
    if (!gehalten)
        pictureCache().forget(pfad);
    dibdetail::releaseSpare();
    AktivierungUeberspringen = true;
}

// Switches between small cells (100 x 100 with thumbnails of 80 x 60) and large ones (402 x 300
// with 382 x 258). Both leave 20 in width beside the picture, and 40 or 42 in height. Any mode
// other than 2 leads to the large size.
void FrmBildviewer::wechsleGroesse()
{
    if (GroessenModus == 2) {
        GroessenModus = 1;
        ZellenBreite = 100;
        ZellenHoehe = 100;
        ThumbBreite = 80;
        ThumbHoehe = 60;
    } else {
        GroessenModus = 2;
        ZellenBreite = 402;
        ZellenHoehe = 300;
        ThumbBreite = 382;
        ThumbHoehe = 258;
    }
    // setChecked does not send triggered, so this cannot start the switch a second time.
    Button(KnopfZoom)->setChecked(GroessenModus == 2);
    // The folder shown anew, with the new cells and the cache names of the new size.
    Dir1_Change();
}

void FrmBildviewer::Drucken()
{
    // The list is filled before the print sheet opens, so the sheet finds the selection of this
    // moment.
    DruckDateiListe = gewaehlteDateien();
    oeffneDruckbogen(*this);
}
