// The browser's command interpreter: every command word of the popup menu, the tool bar and the
// keys arrives here. Each command works on the selection as it stood when the command began and
// ends with the same steps: progress 0, the arrow pointer, the progress bar redrawn, its timer
// stopped.

#include "browser/picture_browser.h"

#include "base/message.h"
#include "base/program_options.h"
#include "browser/browser_tools.h"
#include "browser/core/browser_layout.h"
#include "browser/picture_editing_hook.h"
#include "browser/print_hook.h"
#include "elements/folder_lists.h"
#include "elements/served_wait.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_turn.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_loading.h"
#include "picture/picture_turn.h"
#include "picture/refusal_reasons.h"
#include "picture/turn_proof.h"
#include "platform/file_ops.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QGuiApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QChar CR(13);

QString mitTrenner(const QString &ordner)
{
    return ordner + browserlayout::pfadTrenner(ordner);
}

// A free name in the folder for a copy of `name`: "Kopie von name", then "Kopie1 von name", ...
QString freierKopieName(const QString &ordner, const QString &name)
{
    QString kandidat = QStringLiteral("Kopie von ") + name;
    for (int n = 1; dateiop::existiert(ordner + kandidat); ++n)
        kandidat = QStringLiteral("Kopie%1 von ").arg(n) + name;
    return ordner + kandidat;
}

// The type of a file as the rotation tells them apart: its last four characters, lower-cased.
QString typVon(const QString &pfad)
{
    return pfad.right(4).toLower();
}

// Gives the file the present time as its modification time (a rewritten picture is new for the
// thumbnail cache); the link itself if one stands there.
void setzeJetzt(const QString &pfad)
{
    ::utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), nullptr, AT_SYMLINK_NOFOLLOW);
}

// Puts the files on the desktop's clipboard as a list of paths (text/uri-list), which file
// managers and other programs read too.
void legeInZwischenablage(const QStringList &dateien)
{
    QList<QUrl> urls;
    for (const QString &d : dateien)
        urls << QUrl::fromLocalFile(d);
    auto *daten = new QMimeData;
    daten->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(daten);
}

} // namespace

void FrmBildviewer::Timer1_Timer()
{
    zeigeFortschritt(Fortschritt);
}

void FrmBildviewer::befehlsEnde()
{
    Fortschritt = 0;
    if (m_sanduhr) {
        QApplication::restoreOverrideCursor();
        m_sanduhr = false;
    }
    Timer1_Timer();
    Timer1->stop();
}

void FrmBildviewer::zeigeStatus(const QString &text)
{
    lblStatus->setText(text);
    lblStatus->repaint();
}

void FrmBildviewer::zeigeFortschritt(int prozent)
{
    ProgressBar1->setValue(std::clamp(prozent, 0, 100));
    ProgressBar1->repaint();
}

void FrmBildviewer::setzeFortschritt(int prozent)
{
    Fortschritt = prozent;
}

void FrmBildviewer::starteFortschrittstakt(int intervallMs)
{
    Timer1->setInterval(intervallMs);
    Timer1->start();
}

void FrmBildviewer::stoppeFortschrittstakt()
{
    Timer1->stop();
}

QString FrmBildviewer::ordner() const
{
    return File1.Path();
}

QStringList FrmBildviewer::ausgewaehltePfade() const
{
    const QString ordner = File1.Path();
    const QString trenner = browserlayout::pfadTrenner(ordner);
    QStringList r;
    for (const QString &n : File1.ausgewaehlteNamen())
        r << ordner + trenner + n;
    return r;
}

void FrmBildviewer::leseOrdnerNeu()
{
    File1.Refresh();
    ZeigeBilder();
    // A file deleted or moved away is no longer described.
    zeigeDateiInfo();
}

void FrmBildviewer::MenueGeklickt(const QString &Befehl)
{
    m_befehlsprotokoll.append(Befehl);
    Befehlsmarke marke(*this);
    Optionen.BildOrdner = m_dirPfad;
    const QString ordner = m_dirPfad;
    const QStringList namen = File1.ausgewaehlteNamen();
    QStringList dateien;
    for (const QString &n : namen)
        dateien << mitTrenner(ordner) + n;

    if (Befehl == QStringLiteral("Kopieren") || Befehl == QStringLiteral("Ausschneiden")) {
        DateiZwischenablage = dateien;
        Verschieben = Befehl == QStringLiteral("Ausschneiden");
        legeInZwischenablage(dateien);
    } else if (Befehl == QStringLiteral("Einfügen")) {
        befehlEinfuegen();
    } else if (Befehl == QStringLiteral("Löschen")) {
        befehlLoeschen(dateien);
    } else if (Befehl == QStringLiteral("drehen90rechts") || Befehl == QStringLiteral("drehen90links")) {
        befehlDrehen(dateien, Befehl == QStringLiteral("drehen90rechts"));
    } else if (Befehl == QStringLiteral("Eigenschaften")) {
        zeigeEigenschaften(*this);
    } else if (Befehl == QStringLiteral("Umbenennen")) {
        oeffneUmbenennen(*this);
    } else if (Befehl == QStringLiteral("Drucken")) {
        zeigeDruckbogen(*this);
    } else if (Befehl == QStringLiteral("MakeAVI")) {
        oeffneAviMaker(*this);
    } else if (Befehl == QStringLiteral("MakePano")) {
        oeffnePanorama(*this);
    } else if (Befehl == QStringLiteral("Größe") || Befehl == QStringLiteral("zeichnen")
               || Befehl == QStringLiteral("bearbeiten")) {
        rufeBildbearbeitung(*this, Befehl);
    }
    befehlsEnde();
    checkPopup();
}

void FrmBildviewer::befehlEinfuegen()
{
    lblStatus->setText(QStringLiteral("Start Einfügen"));
    const QStringList quellen = DateiZwischenablage;
    const QString zielOrdner = mitTrenner(m_dirPfad);
    for (qsizetype i = 0; i < quellen.size(); ++i) {
        // Each path as it was chosen: a name is never split or trimmed.
        const QString &quelle = quellen.at(i);
        const QString name = quelle.mid(quelle.lastIndexOf(QLatin1Char('/')) + 1);
        if (name.isEmpty())
            continue;
        // The status names the files still to come (the last one itself).
        QStringList uebrige;
        for (qsizetype k = i + 1; k < quellen.size(); ++k)
            uebrige << quellen.at(k).mid(quellen.at(k).lastIndexOf(QLatin1Char('/')) + 1);
        const QString statusRest = uebrige.isEmpty() ? name : browserlayout::auswahlText(uebrige);
        const QString ziel = zielOrdner + name;
        QString fehler;
        if (!dateiop::existiert(ziel)) {
            lblStatus->setText(QStringLiteral("Kopiere: ") + statusRest);
            lblStatus->repaint();
            if (Verschieben) {
                if (!dateiop::verschiebe(quelle, ziel, false, &fehler))
                    Meldung(QStringLiteral("Fehler beim Kopieren / Bewegen der Datei ") + quelle
                                + QStringLiteral(" aufgetreten.") + CR + CR + QStringLiteral("Fehlerbeschreibung: ")
                                + fehler,
                            meldung::NurOk | meldung::Kritisch, QStringLiteral("Fehler"));
            } else if (!dateiop::kopiere(quelle, ziel, false, &fehler)) {
                Meldung(QStringLiteral("Fehler beim kopieren der Datei: ") + CR + quelle + CR + QStringLiteral(" zu ")
                            + CR + ziel + CR + CR + QStringLiteral("Beschreibung: ") + fehler,
                        meldung::NurOk);
            }
        } else if (!dateiop::gleicheDatei(quelle, ziel)) {
            const int antwort = Meldung(QStringLiteral("Datei: ") + ziel + CR + QStringLiteral("existiert bereits!") + CR
                                            + QStringLiteral("Soll die vorhandene Datei überschrieben werden?"),
                                        meldung::JaNeinAbbrechen | meldung::Ausruf, QStringLiteral("Warnung"));
            if (antwort == meldung::Abbrechen)
                break;
            if (antwort != meldung::Ja)
                continue;
            lblStatus->setText(QStringLiteral("Kopiere: ") + statusRest);
            lblStatus->repaint();
            // The old target stays until the new file stands in its place.
            const bool ok = Verschieben ? dateiop::verschiebe(quelle, ziel, true, &fehler)
                                        : dateiop::kopiere(quelle, ziel, true, &fehler);
            if (!ok)
                Meldung(QStringLiteral("Fehler beim Kopieren / Bewegen der Datei ") + quelle
                            + QStringLiteral(" aufgetreten.") + CR + CR + QStringLiteral("Fehlerbeschreibung: ") + fehler,
                        meldung::NurOk | meldung::Kritisch, QStringLiteral("Fehler"));
        } else if (!Verschieben) {
            // The same file (pasted where it lies, or reached through a link): a copy beside it.
            const QString kopie = freierKopieName(zielOrdner, name);
            if (!dateiop::kopiere(quelle, kopie, false, &fehler))
                Meldung(QStringLiteral("Fehler beim Kopieren / Bewegen der Datei ") + quelle
                            + QStringLiteral(" aufgetreten.") + CR + CR + QStringLiteral("Fehlerbeschreibung: ") + fehler,
                        meldung::NurOk | meldung::Kritisch, QStringLiteral("Fehler"));
        }
    }
    Verschieben = false;
    leseOrdnerNeu();
    lblStatus->setText(QStringLiteral("Fertig Kopieren"));
}

void FrmBildviewer::befehlLoeschen(const QStringList &dateien)
{
    const bool vorlagen = FensterModus.toLower() == QLatin1String("albumvorlagen");
    // Deleting is final (no recycle bin): the question warns, and says so and how many it deletes.
    const qsizetype anzahl = dateien.size();
    QString frage;
    if (vorlagen)
        frage = (anzahl == 1 ? QStringLiteral("Wollen Sie die ausgewählte Albumvorlage endgültig löschen?")
                             : QStringLiteral("Wollen Sie die %1 ausgewählten Albumvorlagen endgültig löschen?").arg(anzahl))
                + CR + QStringLiteral("Gelöschte Vorlagen kommen nicht in den Papierkorb und können nicht wiederhergestellt werden.");
    else
        frage = (anzahl == 1 ? QStringLiteral("Wollen Sie das ausgewählte Bild endgültig löschen?")
                             : QStringLiteral("Wollen Sie die %1 ausgewählten Bilder endgültig löschen?").arg(anzahl))
                + CR + QStringLiteral("Gelöschte Bilder kommen nicht in den Papierkorb und können nicht wiederhergestellt werden.");
    // "Nein" deletes nothing and keeps the selection for the next command.
    if (Meldung(frage, meldung::JaNein | meldung::Ausruf, QStringLiteral("Frage")) != meldung::Ja)
        return;
    auto loesche = [](const QString &pfad) {
        QString fehler;
        if (dateiop::loesche(pfad, &fehler))
            return;
        Meldung(QStringLiteral("Fehler beim Löschen der Datei ") + pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1)
                    + QStringLiteral(" aufgetreten.") + CR + CR + QStringLiteral("Fehlerbeschreibung: ") + fehler,
                meldung::NurOk | meldung::Kritisch, QStringLiteral("Fehler"));
    };
    for (const QString &pfad : dateien) {
        loesche(pfad);
        // The template record beside its preview picture.
        if (vorlagen) {
            const QString vor = pfad.chopped(3) + QStringLiteral("vor");
            if (vor != pfad && dateiop::existiert(vor))
                loesche(vor);
        }
    }
    leseOrdnerNeu();
}

// The turned picture goes to a new file beside the old one, renamed over it once it is complete:
// a failed write keeps the old picture and says why.
bool FrmBildviewer::schreibeGedreht(const QString &pfad, const std::function<bool(QString *grund)> &schreibe,
                                    Drehfehler *fehler)
{
    QString grund;
    bool ok = true;
    if (const int e = dateiop::eingespeisterFehler(dateiop::Vorgang::Schreiben, pfad)) {
        ok = false;
        grund = systemFehlertext(e);
    }
    if (ok)
        ok = schreibe(&grund);
    if (!ok) {
        *fehler = {Drehfehler::Art::NichtGeschrieben, pfad, grund};
        return false;
    }
    setzeJetzt(pfad);
    // The file information of a turned picture shows its new size, of the file as it is now.
    if (pfad == m_info.pfad) {
        m_info.groesse.transpose();
        m_info.stand = dateistand(pfad);
    }
    return true;
}

void FrmBildviewer::befehlDrehen(const QStringList &dateien, bool rechts)
{
    lblStatus->setText(QStringLiteral("Start drehen"));
    Timer1->setInterval(200);
    Timer1->start();
    const QString frage = rechts ? QStringLiteral("Wollen Sie alle ausgewählten Bilder um 90 Grad nach rechts drehen")
                                 : QStringLiteral("Wollen Sie alle ausgewählten Bilder um 90 Grad nach links drehen");
    if (Meldung(frage, meldung::JaNein, QStringLiteral("Frage")) != meldung::Ja)
        return;
    if (!m_sanduhr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_sanduhr = true;
    }
    for (QWidget *w : {static_cast<QWidget *>(Picture2), static_cast<QWidget *>(Dir1), static_cast<QWidget *>(Drive1)})
        w->setEnabled(false);
    Abbruch = false;
    PictureProgress fortschritt;
    fortschritt.step = [this](int prozent) {
        Fortschritt = prozent;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // What could not be turned is told once the run is over, all in one message.
    QList<Drehfehler> fehler;
    {
        // While a helper turns or reads a file, the window goes on; Esc or a close break the file
        // off.
        ServedWait warten(this);
        for (const QString &pfad : dateien) {
            const QString typ = typVon(pfad);
            const bool jpeg = typ == QLatin1String(".jpg") || typ == QLatin1String("jpeg");
            const bool schreibbar = jpeg || typ == QLatin1String(".bmp") || typ == QLatin1String(".png")
                                    || typ == QLatin1String(".tif") || typ == QLatin1String("tiff");
            Drehfehler f;
            if (!schreibbar)
                fehler.append({Drehfehler::Art::NichtGedreht, pfad, QStringLiteral("Bilder dieses Typs werden nicht geschrieben.")});
            else if (!drehe(pfad, rechts, fortschritt, &f))
                fehler.append(f);
            // Esc ends the rotation after the picture being turned; while a helper worked on it, the
            // picture is left as it was.
            if (Abbruch || warten.brokenOff()) {
                Abbruch = false;
                break;
            }
        }
    }
    Timer1->stop();
    Fortschritt = 0;
    Timer1_Timer();
    // The written files have new times: the folder read anew builds their thumbnails again.
    Dir1_Change();
    lblStatus->setText(QStringLiteral("Fertig drehen"));
    if (m_sanduhr) {
        QApplication::restoreOverrideCursor();
        m_sanduhr = false;
    }
    for (QWidget *w : {static_cast<QWidget *>(Picture2), static_cast<QWidget *>(Dir1), static_cast<QWidget *>(Drive1)})
        w->setEnabled(true);
    meldeDrehfehler(fehler);
}

void FrmBildviewer::meldeDrehfehler(const QList<Drehfehler> &fehler)
{
    using Art = Drehfehler::Art;
    if (fehler.size() == 1) {
        const Drehfehler &f = fehler.first();
        switch (f.art) {
        case Art::Unlesbar:
            Meldung(QStringLiteral("Die Datei ") + f.pfad + QStringLiteral(" kann nicht gelesen werden und bleibt, wie sie ist.")
                        + CR + f.grund,
                    meldung::NurOk | meldung::Ausruf, QStringLiteral("Fehler"));
            return;
        case Art::NichtGedreht:
            Meldung(QStringLiteral("Die Datei ") + f.pfad + QStringLiteral(" wurde nicht gedreht: ") + f.grund,
                    meldung::NurOk | meldung::Ausruf, QStringLiteral("Fehler"));
            return;
        case Art::NichtGeschrieben:
            Meldung(QStringLiteral("Fehler beim Schreiben der Datei ") + f.pfad + (f.grund.isEmpty() ? QString() : CR + f.grund),
                    meldung::NurOk | meldung::Kritisch, QStringLiteral("Fehler"));
            return;
        }
        return;
    }
    if (fehler.isEmpty())
        return;
    // Several: one paragraph for each kind, each file on a line with its reason, in list order.
    QString text;
    bool schreibfehler = false;
    const auto absatz = [&](Art art, const QString &eine, const QString &mehrere) {
        QStringList zeilen;
        for (const Drehfehler &f : fehler) {
            if (f.art == art)
                zeilen << f.pfad.mid(f.pfad.lastIndexOf(QLatin1Char('/')) + 1)
                              + (f.grund.isEmpty() ? QString() : QStringLiteral(": ") + f.grund);
        }
        if (zeilen.isEmpty())
            return;
        schreibfehler = schreibfehler || art == Art::NichtGeschrieben;
        if (!text.isEmpty())
            text += QString(2, CR);
        text += (zeilen.size() == 1 ? eine : mehrere) + CR + zeilen.join(CR);
    };
    absatz(Art::Unlesbar, QStringLiteral("Diese Datei kann nicht gelesen werden und bleibt, wie sie ist:"),
           QStringLiteral("Diese Dateien können nicht gelesen werden und bleiben, wie sie sind:"));
    absatz(Art::NichtGedreht, QStringLiteral("Diese Datei wurde nicht gedreht:"),
           QStringLiteral("Diese Dateien wurden nicht gedreht:"));
    absatz(Art::NichtGeschrieben, QStringLiteral("Fehler beim Schreiben dieser Datei:"),
           QStringLiteral("Fehler beim Schreiben dieser Dateien:"));
    Meldung(text, meldung::NurOk | (schreibfehler ? meldung::Kritisch : meldung::Ausruf), QStringLiteral("Fehler"));
}

bool FrmBildviewer::drehe(const QString &pfad, bool rechts, PictureProgress &fortschritt, Drehfehler *fehler)
{
    const auto nichtGedreht = [&](const QString &warum) {
        *fehler = {Drehfehler::Art::NichtGedreht, pfad, warum};
        return false;
    };
    // The reason is the reader's, shown as the kind of fault it tells of.
    const auto unlesbar = [&](const refusal::Refusal &grund) {
        // Broken off by the user, the file was read well enough: it is only not turned.
        if (grund.kind == refusal::Kind::BrokenOff)
            return nichtGedreht(grund.text());
        *fehler = {Drehfehler::Art::Unlesbar, pfad, grund.text()};
        return false;
    };
    const auto nichtGeschrieben = [&](const QString &grund) {
        *fehler = {Drehfehler::Art::NichtGeschrieben, pfad, grund};
        return false;
    };
    // Where the turn finds no picture, the loader's reason (it reads the file by what it holds, as
    // the turn does), else the turn's own. A refusal of the moment (a limit of the decoding helper
    // reached) is not tried again by the loader, nor a JPEG the turn refused as the readers
    // refuse it (its scans, its damaged data at the codec's first warning, its size).
    QByteArray alt;
    auto ladegrund = [&](const refusal::Refusal &eigener) {
        const bool jpeg = alt.startsWith(QByteArrayLiteral("\xFF\xD8\xFF"));
        if (refusal::ofTheMoment(eigener.kind) || (jpeg && jpegRefusalIsFinal(eigener)))
            return eigener;
        cDIBSection bild;
        refusal::Refusal grundDesLaders;
        if (!ladeBildFuerHintergrund(bild, pfad, &grundDesLaders))
            return grundDesLaders;
        return eigener;
    };
    const QFileInfo datei(pfad);
    if (!datei.exists())
        return unlesbar({refusal::Kind::Missing, QStringLiteral("File not found: ") + pfad});
    // Only a regular file is read: a pipe or a device under a picture's name would never end.
    if (!datei.isFile())
        return unlesbar({refusal::Kind::NotAFile, pfad});
    // A file the user may not read is one that cannot be opened, whether he may write it or not.
    refusal::Refusal lesefehler;
    if (!readPictureBytes(pfad, "drehen", alt, lesefehler))
        return unlesbar(lesefehler);
    // A file the user may not write, or one in a folder he may not write into, stays as it is.
    const int sperre = dateiop::schreibsperre(pfad);
    const int ordnerSperre = sperre ? 0 : dateiop::schreibsperre(m_dirPfad);
    if (sperre || ordnerSperre)
        return nichtGeschrieben(systemFehlertext(sperre ? sperre : ordnerSperre));
    // The file's content decides how it is turned: what it holds (markers, the bytes after a
    // JPEG's end, alpha, palette, sampling) stays.
    QByteArray gedreht;
    refusal::Refusal grund;
    switch (pictureturn::turnPictureFile(alt, pfad, rechts, gedreht, &fortschritt, &grund)) {
    case pictureturn::Result::Turned:
        return schreibeGedreht(pfad, [&](QString *grund) { return writeFileSafely(pfad, gedreht, grund); }, fehler);
    case pictureturn::Result::Unreadable:
        return unlesbar(ladegrund(grund));
    case pictureturn::Result::NoPageShown:
        // Judged as every reader judges it: none is asked again.
        return unlesbar(grund);
    case pictureturn::Result::AlphaNotWritable:
        return nichtGedreht(QStringLiteral("ihre Transparenz kann in diesem Dateityp nicht geschrieben werden."));
    case pictureturn::Result::DepthNotWritable:
        return nichtGedreht(QStringLiteral("ihre Farbtiefe kann in diesem Dateityp nicht genau geschrieben werden."));
    case pictureturn::Result::NotTurnable:
        return nichtGedreht(QStringLiteral("ihre Kodierung kann nicht ohne Verlust wieder geschrieben werden."));
    case pictureturn::Result::LossyInNamedType:
        return nichtGedreht(QStringLiteral("ihr Bild kann im Dateityp ihres Namens nicht ohne Verlust geschrieben werden."));
    case pictureturn::Result::SeveralPictures:
        return nichtGedreht(QStringLiteral("sie enthält mehrere Bilder, und geschrieben würde nur das erste."));
    case pictureturn::Result::FurtherPicturesRefused:
        return nichtGedreht(jpegturn::refusalReason());
    case pictureturn::Result::NotProven:
        return nichtGedreht(turnproof::refusalReason());
    case pictureturn::Result::ReadBackFailed:
        return nichtGedreht(QStringLiteral("das geschriebene Bild stimmte beim Zurücklesen nicht mit dem gedrehten überein. "
                                           "Sie bleibt, wie sie ist."));
    case pictureturn::Result::NotWritten:
        // Nothing was written: the turned picture could not be made (memory, its coder).
        return nichtGedreht(grund.detail.isEmpty() ? QStringLiteral("ihr gedrehtes Bild konnte nicht kodiert werden.")
                                                   : grund.text());
    case pictureturn::Result::UnknownKind:
        // Content that no reader of the program names holds no picture that could be turned.
        return unlesbar(ladegrund({refusal::Kind::NotAPicture, {}}));
    }
    return unlesbar({});
}
