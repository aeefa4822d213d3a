#pragma once
// The picture browser window: one folder's files with the place and folder lists, the
// file-type list, the file-name box and the chooser's buttons. The program keeps one browser
// window, made at first use and hidden when it closes, so that its folder, selection and
// history stay for the next use; a chooser asked for while it is on screen gets a window of
// its own. The thumbnail grid draws on `Picture2` beside its scroll bar `VScroll1`.

#include "browser/core/file_list.h"
#include "browser/core/folder_history.h"
#include "browser/core/thumb_grid.h"
#include "browser/browser_tool_service.h"
#include "browser/thumb_grid_widget.h"
#include "picture/refusal_reasons.h"
#include "platform/file_state.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QEventLoop;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolBar;
class QWindow;
class GitterFlaeche;
class ThumbnailErzeuger;
class Bildvorrat;
class QMouseEvent;
class QMimeData;
class Mediensteuerung;
class PictureProgress;
namespace ordnerlisten {
class Ortsauswahl;
}

#include <array>
#include <functional>
#include <memory>
#include <optional>

// The chooser's result: the full path of every chosen file, in the order of the file list (see
// browserlayout::gewaehlteDateien); empty when nothing was chosen.
extern QStringList GewaehlteDatei;
// The system's folder for temporary files, ending with '/'; set at every activation.
extern QString TempPfad;

class FrmBildviewer : public QWidget, public Browserwerkzeugdienst {
    Q_OBJECT
public:
    // A chooser window (`auswahlfenster`) is the one made for a chooser request while the
    // program's browser window is on screen; it never ends the program.
    explicit FrmBildviewer(QWidget *parent = nullptr, bool auswahlfenster = false);
    ~FrmBildviewer() override;

    // The program's browser window, made at first use.
    static FrmBildviewer *instanz();
    // The program's browser window when it has been made, else nullptr.
    static FrmBildviewer *vorhandeneInstanz();
    // Deletes the program's browser window (when the program ends).
    static void verwerfeInstanz();

    bool istAuswahlfenster() const { return m_auswahlfenster; }

    // Shows the window modally and returns when it has closed (been hidden). Opened from another
    // window (the modal one on top, else the active one, else `sonst`), it stands over that one
    // as its dialog. A chooser window falls back on its browser when `sonst` is none.
    void zeigeModal(QWidget *sonst = nullptr);

    // The hidden file list: the folder's matching files and the selection.
    const DateiListe &dateiliste() const { return File1; }
    // Selects exactly the files of those names, as clicks on them would, and shows the selection.
    void waehleAus(const QStringList &namen);

    // The services the browser's tools use.
    void zeigeStatus(const QString &text) override;
    void zeigeFortschritt(int prozent) override;
    void setzeFortschritt(int prozent) override;
    void starteFortschrittstakt(int intervallMs) override;
    void stoppeFortschrittstakt() override;
    bool abbruchAngefordert() const override { return Abbruch; }
    void loescheAbbruch() override { Abbruch = false; }
    QString ordner() const override;
    QStringList ausgewaehltePfade() const override;
    void leseOrdnerNeu() override;
    QWidget *fenster() override { return this; }

    // The folder shown ('/'-separated, no final '/' except for "/").
    QString Dir1Path() const { return m_dirPfad; }
    // Opens a folder in the folder list; a change of the folder runs the folder change (unless
    // WechselSperre is set). False, and nothing changes, for a folder that cannot be shown.
    bool setzeDir1Path(const QString &pfad);
    // Reads the folder list's folders anew.
    void Dir1Refresh();
    // Chooses the place of a folder in the place list; a change runs the place change (unless
    // WechselSperre is set).
    void setzeDrive1(const QString &ordner);

    // The window's mode ("normal", or "albumvorlagen" for the template chooser), taken from the
    // options at each activation.
    const QString &fensterModus() const { return FensterModus; }
    // The separator between the folder shown and a file name ("" after the root folder).
    const QString &pfadTrenner() const { return PfadTrenner; }
    // The grid's metrics as laid out now, and the size the zoom button chose (2 large, 1 small;
    // 0 until it is first pressed).
    thumbgitter::Masse gitter() const;
    int groessenModus() const { return GroessenModus; }
    // The folders shown, for the back and forward buttons.
    const Ordnerverlauf &verlauf() const { return Historie; }
    // The next activation does nothing (a window opened from the browser, the full-screen view
    // or a tool, is closing): the folder is not read again.
    void ueberspringeNaechsteAktivierung() { AktivierungUeberspringen = true; }
    bool aktivierungWirdUebersprungen() const { return AktivierungUeberspringen; }
    // The full paths of the files copied or cut, each as it is, and whether they were cut.
    const QStringList &dateiZwischenablage() const { return DateiZwischenablage; }
    bool ausgeschnitten() const { return Verschieben; }

    // Whether a command or tool holds the busy mark (Befehlsmarke).
    bool befehlLaeuft() const { return m_befehle > 0; }
    void befehlBeginnt() override { ++m_befehle; }
    void befehlEndet() override;

    // The selection into the file-name box, and the media preview of the first media file. A
    // video the user selects shows its window at once; after a redraw (`nachNeuzeichnen`: the
    // folder read again after a command, the browser shown again) the player holds the file
    // without showing the window, which its play button shows.
    void showAuswahl(bool nachNeuzeichnen = false);
    // The activation: mode, cell sizes, start folder, folder change.
    void Form_Activate();
    // The layout of the window for its mode.
    void Form_Resize();

    // The folder change, the place change and the file-type choice.
    void Dir1_Change();
    void Drive1_Change();
    void cmbPattern_Click();

    void cmdOeffnen_Click();
    // Opens the folder the file-name box names (browserlayout::getippterOrdner), or says why it
    // cannot; false when the box names no folder.
    bool oeffneGetipptenOrdner();
    void cmdAbbrechen_Click();
    // The full paths the file-name box names: the selected files while it shows the selection,
    // else what was typed into it (see browserlayout::gewaehlteDateien).
    QStringList gewaehlteDateien() const;

    // The grid's metrics and scroll range.
    void BerechneGitter();

    // Filled by the thumbnail cache, the grid, the tool bar and the command interpreter.
    void SetzeThumbnailOrdner();
    void ZeigeBilder();
    // Files of the folder shown have new names (old name, new name): the file information
    // follows its file once the folder is read again (leseOrdnerNeu).
    void dateienUmbenannt(const QList<QPair<QString, QString>> &namen);
    void ZeigeAuswahlRahmen();
    void checkPopup();
    bool popupEintragAktiv(const QString &Befehl) const;
    void MenueGeklickt(const QString &Befehl);
    void Timer2_Timer();
    // Opens the media file in the player on the tool bar (an empty name, or another type, hides
    // and closes it); a video shows its window unless `fensterZeigen` is false.
    void medienVorschau(const QString &Datei, bool fensterZeigen = true);
    // The file open in the player (empty when none) and the player itself.
    QString medienDatei() const { return m_medienDatei; }
    Mediensteuerung *medien() const { return m_medien.get(); }
    // The small window a video open in the player shows in (nullptr while none is open).
    QWidget *videoFenster() const { return m_videoFenster; }
    // The player's periodic report: time in the status line, position in the progress bar.
    void MMControl1_StatusUpdate();
    // A press on the progress bar at x: the open file plays from that share of its length.
    void ProgressBar1_MouseDown(int x);
    // Makes the players of the preview (tests install a recorder); empty: the platform's.
    using MedienFabrik = std::function<std::unique_ptr<Mediensteuerung>()>;
    static void setzeMedienFabrik(MedienFabrik fabrik);
    bool zoomGedrueckt() const;

    // The tool bar (browser_toolbar.cpp): button Nr, 1 to 24 with the separators counted, as
    // the enabling rule numbers them (nullptr outside).
    QAction *Button(int Nr) const;
    // A click on a button: its command by its description, then the enabling rule.
    void tbToolBar_ButtonClick(QAction *Button);
    // The tool tips in the program's language.
    void setzeToolbarSprache();
    // The tool bar's own commands.
    void geheZurueck();
    void geheWeiter();
    void PfadRunter();
    void NeuesVerzeichnis();
    void ZeigeVollbild();
    void wechsleGroesse();
    void Drucken();
    // The picture import from a scanner (browser_scanner_import.cpp).
    void ImportTwain();
    // The progress timer's tick: ProgressBar1 shows the share set (setzeFortschritt) at once.
    void Timer1_Timer();
    // The words MenueGeklickt was given, in order.
    const QStringList &befehlsprotokoll() const { return m_befehlsprotokoll; }

    // The thumbnails of the folder shown, built off the window thread.
    ThumbnailErzeuger *thumbnailErzeuger() const { return m_erzeuger; }
    // The pictures the full-screen view shows, decoded off the window thread: a left press on
    // a file starts its decode, and while the view shows a file the next one is decoded ahead.
    Bildvorrat *bildvorrat() const { return m_vorrat; }
    // The mouse on the grid.
    void Picture2_MouseDown(Qt::MouseButton taste, int umschalt, int px, int py);
    void Picture2_MouseUp(Qt::MouseButton taste);
    // Opens the file under the last press in the full-screen view.
    void Picture2_DblClick();
    // The selected files' full paths in list order, as a drag out of the grid offers them.
    QStringList gezogeneDateien() const;
    // The data a drag of the selection hands over (file URLs; nullptr when nothing is selected).
    QMimeData *zugDaten() const;
    // How often the popup menu was shown.
    int popupGezeigt() const { return m_popupGezeigt; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The hidden file list.
    DateiListe File1;
    // Window state.
    QString PfadTrenner;
    QString FensterModus;
    int ZellenBreite = 0, ZellenHoehe = 0;
    int ThumbBreite = 0, ThumbHoehe = 0;
    int GroessenModus = 0;
    int Spalten = 1, Zeilen = 1, ErsteZeile = 0;
    // How far below the grid's top the first row drawn starts, and how far at the end of the
    // scroll range (browserlayout::Gitter::versatzAmEnde).
    int m_versatz = 0;
    int m_versatzAmEnde = 0;
    // The first row and the offset drawn, as the scroll bar stands.
    void folgeScrollleiste();
    QString ThumbOrdner;
    int MausX = 0, MausY = 0; // the last press on the grid
    Ordnerverlauf Historie;
    bool WechselSperre = false;
    bool AktivierungUeberspringen = false;
    bool Abbruch = false;
    int Fortschritt = 0;
    // The full paths of the files copied or cut, each as it is.
    QStringList DateiZwischenablage;
    bool Verschieben = false;
    QStringList m_befehlsprotokoll;
    int m_popupGezeigt = 0;

    // The controls; tests reach them by their object names.
    QToolBar *tbToolBar = nullptr;
    ordnerlisten::Ortsauswahl *Drive1 = nullptr; // the places, showing the folder shown
    QListWidget *Dir1 = nullptr;  // the folder shown with the folders along and below it
    QPlainTextEdit *TxtFileinfo = nullptr;
    QWidget *picLinks = nullptr;  // the strip beside the template catalogue
    GitterFlaeche *Picture2 = nullptr;  // the thumbnail grid
    QScrollBar *VScroll1 = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtDateiname = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbPattern = nullptr;
    QPushButton *cmdOeffnen = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
    QWidget *picStatus = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr; // progress display
    QTimer *Timer2 = nullptr; // background thumbnails
    // The media player on the tool bar (play and stop), shown while a media file is open.
    QWidget *MMControl1 = nullptr;

    void ladeFenster();
    void baueSteuerelemente();
    void Dir1_DblClick(QListWidgetItem *item);
    void tasteLosgelassen(int taste, Qt::KeyboardModifiers umschalt);
    void leereThumbnailCache();
    void merkeExplorerOptionen();
    void fokusfensterGewechselt(QWindow *jetzt);
    void layoutStatus();

    void zeigePopup();
    void baueWerkzeugleiste();
    // Shows the history's folder at the new position: its place first, then the folder, neither
    // recorded. A folder that is gone is reported and the browser stays where it is.
    void zeigeVerlaufsordner(const QString &ordner, int vorher);
    QList<QAction *> m_knoepfe; // the tool bar's buttons, 1 to 24 at 0 to 23
    void malZelle(int index, bool nurRahmen);
    void thumbnailFertig(const QString &Datei, const QImage &bild);
    void ziehen();

    QString dateiPfad(int index) const;
    // The commands of MenueGeklickt (browser_commands.cpp), each on the selection taken at its
    // start as full paths in list order.
    void befehlEinfuegen();
    void befehlLoeschen(const QStringList &dateien);
    void befehlDrehen(const QStringList &dateien, bool rechts);
    void zeigeDateiInfo();
    // What the turn could not do with a file, and why: a file it cannot read, one it does not
    // turn, one whose turned picture it cannot write.
    struct Drehfehler {
        enum class Art { Unlesbar, NichtGedreht, NichtGeschrieben };
        Art art = Art::Unlesbar;
        QString pfad;
        QString grund;
    };
    // Turns one picture file and writes it back; false, with the reason in *fehler, when it did not.
    bool drehe(const QString &pfad, bool rechts, PictureProgress &fortschritt, Drehfehler *fehler);
    bool schreibeGedreht(const QString &pfad, const std::function<bool(QString *grund)> &schreibe, Drehfehler *fehler);
    // Tells what the turn of a selection could not do: a file alone in a message of its own,
    // several in one message that lists each with its reason.
    void meldeDrehfehler(const QList<Drehfehler> &fehler);
    void befehlsEnde();
    bool m_sanduhr = false;
    // ZeigeBilder is reading its thumbnails (a redraw asked for meanwhile comes after it).
    bool m_zeigtBilder = false;
    // The size in pixels the full-screen view fills.
    QSize vollbildBox() const;

    void baueMedienspieler();
    void schliesseMedien();
    QPointer<QWidget> m_videoFenster;
    std::unique_ptr<Mediensteuerung> m_medien;
    QString m_medienDatei;
    QAction *m_medienAktion = nullptr;
    QTimer *m_medienTakt = nullptr;
    ThumbnailErzeuger *m_erzeuger = nullptr;
    Bildvorrat *m_vorrat = nullptr;
    bool m_popupBeimDruck = false;
    bool m_auswahlfenster = false;
    QString m_dirPfad;
    QEventLoop *m_modal = nullptr;
    int m_befehle = 0;
    bool m_laufwerkSperre = false;
    bool m_imLayout = false;
    // The window that the show under way stands over (zeigeModal's caller).
    QPointer<QWidget> m_aufrufer;
    // The sizes of the two roles: the template chooser's and the browser's (also the picture
    // chooser's); the one not in use is kept for its next use.
    bool m_vorlagenGroesseGilt = false;
    QSize m_groesseVorlagen, m_groesseBilder;
    // The file the information box describes, with the picture size it showed (invalid for a file
    // that is no picture) and the state of the file that size was taken of (file_state.h). A file written since (a turn, a batch run) takes its size anew; while its thumbnail is
    // not made anew yet the size is open, and the thumbnail's arrival gives it.
    struct DateiInfo {
        QString pfad;
        QSize groesse;
        Dateistand stand{};
        bool groesseOffen = false;
        // Why a file that is no picture gives none (the loader's refusal), asked of the file in
        // the state grundStand; nothing while not asked or where it gave a picture.
        std::optional<refusal::Refusal> grund;
        Dateistand grundStand{};
    } m_info;
    // The picture size the file information gives of a file of the folder shown: a media file's
    // from its header, a picture's from its thumbnail's trailer (0 x 0 without one, invalid for a
    // file that is no picture). *aktuell tells whether the thumbnail shows the file as it is now.
    QSize infoGroesse(const QString &name, bool *aktuell) const;
    int m_browserMuster = 0; // the file type the browser showed before the template chooser
    bool m_fokusNachZeigen = false;
    bool m_vorherProgrammfenster = false;
    bool m_vorherEigenes = false;
    bool m_entladen = false;
    // The browser-alone window was closed while a command ran: it closes when the command ends.
    bool m_schliessenNachBefehl = false;
    QSize m_erbeteneGroesse; // the size the layout asked for and has not seen yet
    QHash<int, Qt::KeyboardModifiers> m_gedrueckt; // the keys down, with the modifiers held then
};
