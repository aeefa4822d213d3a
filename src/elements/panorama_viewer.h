#pragma once
// The panorama viewer: the control that shows a panorama element on a page (the page window's
// array Orbik1) and the one the panorama dialog edits. Its values and members are those of
// OrbikModell (elements/core/panorama_viewer_model.h); the control draws the shown picture at
// its start zoom and start view.
//
// While the page is edited (editModus() true) the viewer hands its mouse on as every element
// control does (elements/element_control.h): press, move, release and double click, each with
// its index in the array. In play mode it keeps its mouse: a drag
// pans the picture (round and round when the picture closes into a circle), a click in a
// hotspot shows the hotspot's picture, and a picture with a timed jump shows its next picture
// after its time.
//
// A picture whose path gives no picture is tried in the "bilder" folder under
// AlternativerPfad; when that gives none either, the viewer shows it as missing.

#include "elements/core/panorama_viewer_model.h"
#include "elements/element_control.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>

struct PanoramaTyp;
class QTimer;

// The clock of the timed jumps; the viewer's own runs on a timer, tests install one they
// drive themselves.
class OrbikUhr {
public:
    virtual ~OrbikUhr();
    // Calls Aufruf once after Millisekunden; replaces the call waiting, if any.
    virtual void starte(int Millisekunden, std::function<void()> Aufruf) = 0;
    // Drops the call waiting.
    virtual void halte() = 0;
};

class Orbik : public Elementsteuerelement, public OrbikModell {
    Q_OBJECT
public:
    explicit Orbik(QWidget *parent = nullptr);
    ~Orbik() override;

    // Position and size in one step, in the parent's pixels.
    void Move(int Left, int Top, int Width, int Height);
    // The picture the control shows (null when it shows none).
    QImage Picture();
    // Shows a picture decoded already, as the current picture (URL_Index) and the one shown:
    // its path becomes Herkunft (may be empty) and the viewer does not read that file itself.
    void setPicture(const QImage &Bild, const QString &Herkunft = QString());
    // Whether the shown picture is there to paint (read already or given), without reading it.
    bool bildBereit() const { return bildGeladen() && !m_bild.isNull(); }
    // The view of the shown picture at present.
    orbik::Ansicht ansicht() const { return m_ansicht; }
    // The file name of the shown picture when its file has been looked for and is not there (""
    // when it shows one, has none, has not been read yet or its file is there but refused): the
    // viewer then draws the box of a missing picture with that name, as a picture element does,
    // not a black box.
    QString FehlendeDatei() const;
    // Why the shown picture's file, which is there, gives no picture (the loader's reason; ""
    // when it shows one, its file is missing or it has not been read yet): the viewer then draws
    // a box that says the file cannot be read, with its name and that reason.
    QString Ladefehler() const;

    void setzeUhr(std::unique_ptr<OrbikUhr> Uhr);

    // The run of a picture that wraps round (a 360-degree picture wider than the box): while on
    // and shown, the picture moves steadily across by itself; a drag moves it by hand (the run
    // waits meanwhile) and the mouse wheel turns it on.
    void setzeRundlauf(bool An);
    bool rundlauf() const { return m_rundlauf; }

protected:
    void geaendert(Aenderung Was) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Moves the view across by dx box pixels when the picture wraps round; false when it does not.
    bool dreheUm(double dx);
    // Reads the shown picture's file when it has not been read for its path, serving the window
    // while it waits (elements/served_wait.h); false where the viewer went meanwhile.
    bool lade();
    // Whether the shown picture's file has been read.
    bool bildGeladen() const;
    // Reads the shown picture's file once the current event is done, and shows it.
    void planeLaden();
    void setzeAnsichtZurueck();
    // The tool tip names the shown picture when it is missing or cannot be read.
    void zeigeFehlendeDatei();
    // Starts the clock for the shown picture's timed jump, when it has one and the viewer
    // plays and is visible; stops it otherwise.
    void planeSprung();
    void beginneZiehen(QPointF Punkt);

    QString m_geladenAus; // the path the picture was loaded for
    QString m_ladefehler; // why the file there gave no picture
    bool m_geladen = false;
    bool m_laedt = false; // its file is being read
    quint64 m_stand = 0; // counts the pictures given or paths changed: a read of an older one is dropped
    bool m_ladenGeplant = false;
    QImage m_bild;
    orbik::Ansicht m_ansicht;
    bool m_ansichtGueltig = false;
    std::unique_ptr<OrbikUhr> m_uhr;
    // A play-mode drag: where it started and where the pointer was last; whether it has gone
    // far enough to be a drag rather than a click.
    bool m_ziehen = false;
    bool m_gezogen = false;
    QPointF m_ziehStart;
    QPointF m_ziehLetzter;
    bool m_rundlauf = false;
    QTimer *m_laufTakt = nullptr;
};

// The panorama element in its viewer: the viewer shown at the record's place and size, the
// record's pictures copied in (panorama_binding.h) with the edit flag of the current mode.
void zeigePanoramaIn(Orbik &Viewer, const PanoramaTyp &Panorama, bool Spielmodus);
// The viewer back into the record: the pictures (panorama_binding.h) and the place and size.
void lesePanoramaAus(Orbik &Viewer, PanoramaTyp &Panorama);
