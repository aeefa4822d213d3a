#pragma once
// The panorama maker frmMakePano: the thumbnail strip, the three phases with their tool strips,
// the growing preview with its scroll bar and the status bar. The import, "Start" and
// "Zeichnen" run as jobs off the window thread; a close request sets EndeForm and the window
// closes once the job has returned.

#include "browser/browser_tools.h"
#include "panorama/core/pano_composition.h"
#include "panorama/core/pano_record.h"
#include "panorama/pano_seam_editor.h"

#include <QDialog>
#include <QImage>
#include <QMargins>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>

class Anwahl;
class GrafikButton;
class QCheckBox;
class PanoArbeitsdateien;
class PanoBildstreifen;
class PanoLeinwand;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QThread;
class QTimer;
class QToolButton;

// The save dialog of the panorama; the program installs its file dialog (cFileDlg), tests a
// recorder. An empty path is a cancel.
struct PanoSpeicherAnfrage {
    QWidget *besitzer = nullptr;
    QString titel;
    QString filter;      // "Name|pattern|Name|pattern"
    int filterIndex = 0; // from 1
    QString startOrdner;
    QString endung;      // default extension
};
using PanoSpeicherDialog = std::function<QString(const PanoSpeicherAnfrage &)>;
void setzePanoSpeicherDialog(PanoSpeicherDialog dialog);

// The cuts (left, top, right, bottom) of the full-size panorama of size voll for the crop frame
// rahmen on a preview of W x H pixels whose last m columns repeat its start (360 degrees).
struct PanoSchnitt {
    int links = 0;
    int oben = 0;
    int rechts = 0;
    int unten = 0;
    bool operator==(const PanoSchnitt &) const = default;
};
PanoSchnitt panoSchnitt(const QRect &rahmen, int W, int H, int m, const QSize &voll);

// The crop frame's edges in preview pixels.
struct PanoRahmen {
    int links = 0;
    int oben = 0;
    int rechts = 0;
    int unten = 0;
    bool operator==(const PanoRahmen &) const = default;
};
// The frame after dragging handle index (0..8) by dx, dy from start, on a preview of W x H
// whose right margin m (100 in 360 degrees) the frame never enters: an edge crossing its
// opposite lands 5 pixels before it, the centre handle moves the frame keeping its size.
PanoRahmen panoRahmenZiehen(int index, PanoRahmen start, int dx, int dy, int W, int H, int m);

// The picture "Anmation" shows of the preview for a viewer boxBreite pixels wide: the preview
// once round (without the repeat of its first columns, bildBreite wide, that a 360-degree
// preview ends with), laid side by side as often as it takes to be wider than the viewer.
QImage anmationsBild(const QImage &vorschau, int bildBreite, int boxBreite);

// Writes the panorama whole or not at all: a name ending in ".bmp" as a bitmap, every other
// as a JPEG of quality 95 (at most 65,500 pixels each way). True when the file was written;
// grund (when given) receives the system's reason for a failed write, empty when there is none.
bool speicherePanorama(const cDIBSection &dib, const QString &datei, QString *grund = nullptr);
// The same for the full-size panorama as its steps draw it, less the columns and rows `schnitt`
// takes off its edges (as cDIBSection::effectCut does): a JPEG is drawn and written band by band.
bool speicherePanorama(const PanoLeinwand &leinwand, const QMargins &schnitt, const QString &datei,
                       QString *grund = nullptr);

// The panorama preview: the engine's preview picture as it grows pair by pair.
class PanoVorschau : public QWidget {
    Q_OBJECT
public:
    explicit PanoVorschau(QWidget *parent = nullptr);
    QImage bild;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The seam editor's results arrive in the members RueckgabeZeile, RueckgabeVonLinks and
// RueckgabeYvers (PanoNahtRueckgabe).
class FrmMakePano : public QDialog, public PanoNahtRueckgabe {
    Q_OBJECT
public:
    explicit FrmMakePano(QWidget *parent = nullptr);
    ~FrmMakePano() override;

    // Adds a picture at the end of the panorama's pictures; the browser adds them before showing.
    void fuegeBildHinzu(const QString &pfad);

    void tmrAnimateCut_Timer();
    // The frame's edges as the outline shows them.
    PanoRahmen rahmen() const;
    // The handle events; the drags measure from the cursor's screen position.
    void Fokus_MouseDown(int Index, QPointF Bildschirmpunkt);
    void Fokus_MouseMove(int Index, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Fokus_MouseUp(int Index);

    // "Nähte" switched on or off: lays the seam buttons out or removes them.
    void cmdNaehte_Click();
    // Opens the seam editor for pair Index and redraws the preview with what it hands back.
    void cmdNaht_Click(int Index);

    // The close flag the jobs test.
    std::atomic<bool> EndeForm{false};

    // The work file of kind typ of a picture of the list (0: its 200-pixel preview).
    QString GetTempFile(const QString &sFile, int typ) const;

    // The records of the pictures, as the import made them and the last drawing left them.
    const PanoRecords &records() const { return m_records; }
    bool importiert() const { return m_importiert; }
    bool jobLaeuft() const { return m_job != nullptr; }
    int aktivePhase() const { return m_phase; }
    // The status texts shown, oldest first (tests read them).
    QStringList statusVerlauf;

    void Timer1_Timer();
    void cmdPhase_Click(int N);
    void cmdUeberl_Click();
    void cmdNeuZeichnen_Click();
    void cmdSpeichern_Click();
    // "Anmation": the preview in the full-screen viewer, wrapping at its ends.
    void cmdAnimate_Click();
    // The folder the save dialog starts in (the browser's folder).
    QString startOrdner;
    // The layout for the present width (on every resize).
    void ordneAn();

Q_SIGNALS:
    // A job (import, "Start", "Zeichnen") has returned and its result is shown.
    void jobFertig();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // The controls; tests reach them by their object names.
    // The pictures of the panorama in their order.
    QListWidget *ListBilder = nullptr;
    PanoBildstreifen *Picture4 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    GrafikButton *cmdPhase[3] = {};
    QPushButton *cmdHintergrund = nullptr;
    QWidget *PicPhase[3] = {};
    QLineEdit *txtSmoth = nullptr;
    GrafikButton *Opt360 = nullptr;
    GrafikButton *optPanoNormal = nullptr;
    QLabel *lblPano360 = nullptr;
    QLabel *Label3 = nullptr;
    GrafikButton *cmdUeberl = nullptr;
    GrafikButton *cmdAnimate = nullptr;
    GrafikButton *cmdNaehte = nullptr;
    GrafikButton *cmdNeuZeichnen = nullptr;
    GrafikButton *chkYversatzNivelieren = nullptr;
    QLabel *lblYVersatztAusgleichen = nullptr;
    GrafikButton *chkZuschneiden = nullptr;
    GrafikButton *chkAuffuellen = nullptr;
    GrafikButton *cmdSpeichern = nullptr;
    QCheckBox *chkErgebnisAnzeigen = nullptr;
    QLabel *lblErgebnisAnzeigen = nullptr;
    PanoVorschau *Picture3 = nullptr;
    QScrollBar *HScroll2 = nullptr;
    QFrame *Shape1 = nullptr;
    QLabel *lblUngleich = nullptr;
    QWidget *picStatus = nullptr;
    QLabel *lblStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QTimer *Timer1 = nullptr;
    // The crop frame: its nine handles and its two outlines.
    Anwahl *Fokus[9] = {};
    QFrame *shpFokus = nullptr;
    QFrame *shpFokusB = nullptr;
    // Swaps the outlines' colours every 500 ms while "Zuschneiden" is on.
    QTimer *tmrAnimateCut = nullptr;
    // The seam buttons over the preview while "Nähte" is on, one per picture; button i
    // ("cmdNaht" and i) edits the pair of picture i and its right neighbour (the last one: the
    // first picture).
    QList<QToolButton *> cmdNaht;

    void baueSteuerelemente();
    void baueLeisten();
    void baueVorschau();
    void setzeStatus(const QString &text);
    // The start-up's place: the window nine tenths of its screen's width wide, frame included,
    // its left edge a twentieth of that width in; the top stays. Changes only what differs.
    void nimmStartlage();
    void setzeVorschauBereich();
    void HScroll2_Change();
    void statusAnordnen();
    void setzeFokus();
    void platziereRahmen(const PanoRahmen &r);
    int rahmenRand() const;
    void zeigeErgebnis(const QString &datei);
    void zeichne(bool suchen);
    bool pruefeSmoth(int &S);
    void starteJob(std::function<void(const PanoRueckmeldung &)> arbeit, std::function<void()> fertig);
    void aktualisiereKnoepfe();
    // Runs ZeichnePanorama on the present pictures and records as a job.
    void starteZeichnung(const PanoZeichenAuftrag &auftrag,
                         std::function<void(const std::shared_ptr<PanoZeichnung> &)> fertig);

    std::unique_ptr<PanoArbeitsdateien> m_dateien;
    PanoRecords m_records;
    QThread *m_job = nullptr;
    bool m_importiert = false;
    bool m_gleicheGroesse = false;
    bool m_gezeichnet = false;
    int m_vorschauBildBreite = 0; // the preview's width without the ring repeat
    bool m_schliessen = false;
    int m_phase = 1;
    QImage m_textur;
    bool RahmenZiehen = false;
    PanoRahmen m_rahmenStart;
    QPoint RahmenMaus;
    QPoint m_letzteBewegung;
    bool m_fokusSchwarz = true; // shpFokus black, shpFokusB white
};

// The browser's command "MakePano": shows the panorama maker modally with the selected pictures.
void zeigePanoramaFenster(const BrowserWerkzeugKontext &kontext);
