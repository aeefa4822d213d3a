/*
 * Packs what an album run wrote into one archive and hands it to the desktop's mail program.
 * htmlMailSchritt completes the run's file list, packs it through zipFilesMitMeldung, which tells
 * the user about the outcome, and opens the mail last. Packing may happen on another thread, so
 * progress and the cancel request cross over in two shared atomics, while the run's own callbacks
 * are called only from the waiting function.
 */
#include "htmlexport/mail_archive.h"

#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/work_while_waiting.h"
#include "platform/hook.h"

#include <QProcess>

#include <atomic>
#include <memory>

namespace {

// True only says that the process started; whether a mail window opens is not known here.
Hook<bool(const QString &, const QStringList &)> mailStarterHook{
    "MailStarter", testSeam,
    [](const QString &Programm, const QStringList &Argumente) { return QProcess::startDetached(Programm, Argumente); }};

} // namespace

void setzeMailStarter(MailStarter Starter)
{
    mailStarterHook.set(std::move(Starter));
}

void oeffneMail(const QString &Anhang)
{
    QStringList argumente{QStringLiteral("--subject"), QStringLiteral("Hallo")};
    if (!Anhang.isEmpty())
        argumente << QStringLiteral("--attach") << Anhang;
    const QString programm = QStringLiteral("xdg-email");
    const bool gestartet = mailStarterHook(programm, argumente);
    if (!gestartet)
        Meldung(QStringLiteral("Das Mailprogramm konnte nicht gestartet werden.")
                    + (Anhang.isEmpty() ? QString() : QChar(13) + QStringLiteral("Das Zip Archiv liegt hier: ") + Anhang),
                meldung::Information, QStringLiteral("Mail"));
}

ZipErgebnis zipFilesMitMeldung(const QStringList &Files, const QString &ZipName, const QString &RootDir,
                               const QString &ExcludeList, const ZipRueckrufe &Rueckrufe,
                               const std::function<void()> &Warten)
{
    // Read before the work starts, so the packing thread takes the limit from this local and does
    // not touch Album.
    const qint32 grenze = Album.MailIgnorGroesse;
    // With Warten the archive is written on a thread of its own; the caller's events go on meanwhile.
    const ZipErgebnis e = imHintergrund(
        [&] { return ZipFiles(Files, ZipName, RootDir, ExcludeList, grenze, Rueckrufe); }, Warten);
    switch (e.art) {
    case ZipErgebnis::Art::ZuVieleDateien:
        Meldung(QStringLiteral("Zu viele Files zum erstellen eines Zip Archievs (> 1024)"), meldung::Information,
                QStringLiteral("Achtung!"));
        break;
    case ZipErgebnis::Art::Fehler:
        Meldung(QStringLiteral("Das Zip Archiv ") + ZipName + QStringLiteral(" konnte nicht erstellt werden.") + QChar(13)
                    + e.fehler,
                meldung::Kritisch, QStringLiteral("Fehler"));
        break;
    // A written archive is reported only when files were left out, below.
    case ZipErgebnis::Art::Geschrieben:
    case ZipErgebnis::Art::Abgebrochen:
        break;
    }
    // After a failure or a cancel there is no archive that files could be missing from.
    if (!e.ausserhalb.isEmpty() && e.art == ZipErgebnis::Art::Geschrieben)
        Meldung(QStringLiteral("Diese Dateien liegen nicht im Ordner ") + RootDir
                    + QStringLiteral(" und wurden nicht ins Zip Archiv aufgenommen:") + QChar(13)
                    + e.ausserhalb.join(QChar(13)),
                meldung::Information, QStringLiteral("Achtung!"));
    return e;
}

void htmlMailSchritt(HtmlGeneratorLauf &Lauf)
{
    // Names are appended without a separator, so the folder has to end in one.
    const QString O = Lauf.ordner();
    // A reference to the run's own list: what is added here stays in the run, and nothing called
    // while the archive is being packed may change it.
    QStringList &liste = Lauf.Dateiliste;
    // The applets', the search's and the album scripts' files, where the pages wrote them.
    for (const char *name : {"orbivu.class", "mmlake.class", "mmrain.class", "daten.js", "suchscr.js", "mmeffekte.js",
                             "orbikbilder.js"}) {
        const QString pfad = O + QLatin1String(name);
        // Names without a file are skipped, so they do not reach the archive's list.
        if (ExistFileOrFolder(pfad, true))
            liste << pfad;
    }
    for (const HtmlGeschriebeneDatei &e : Lauf.Geschrieben.eintraege())
        liste << O + e.datei;

    const QString archiv = O + QStringLiteral("mm") + Album.Name + QStringLiteral(".zip");
    // Shared ownership keeps both values alive as long as a copy of a callback exists.
    auto anteil = std::make_shared<std::atomic<double>>(0.0);
    auto abbruch = std::make_shared<std::atomic<bool>>(false);
    ZipRueckrufe r;
    r.fortschritt = [anteil](double a) { anteil->store(a); };
    r.abbrechen = [abbruch] { return abbruch->load(); };
    std::function<void()> warten;
    // Without Zwischendurch, warten stays empty and abbruch is never set, so the packing cannot be
    // cancelled through it.
    if (Lauf.Zwischendurch)
        warten = [&Lauf, anteil, abbruch] {
            // The cancel question comes after this call, so a cancel that arrives during it is
            // passed on in the same round.
            Lauf.Zwischendurch();
            if (Lauf.abbruchVerlangt())
                abbruch->store(true);
            if (Lauf.Teilfortschritt)
                Lauf.Teilfortschritt(anteil->load());
        };
    const ZipErgebnis e = zipFilesMitMeldung(liste, archiv, O, QString(), r, warten);
    // A cancel can come after the archive is complete; asking the run again keeps the mail from
    // opening then.
    if (e.art == ZipErgebnis::Art::Abgebrochen || e.art == ZipErgebnis::Art::Fehler || Lauf.abbruchVerlangt())
        return;
    // A list that was too long also gets here: the mail then opens without an attachment.
    if (Album.StandardMailOeffnen != 0)
        oeffneMail(e.art == ZipErgebnis::Art::Geschrieben ? archiv : QString());
}

void installiereHtmlMailSchritt()
{
    setzeHtmlMailSchritt(&htmlMailSchritt);
}
