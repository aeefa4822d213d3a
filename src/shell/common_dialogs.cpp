/*
 * Runs the file, font and colour dialogs and the picture chooser, and turns their results into the
 * program's own values. The file dialogs fill the shared CMDialog1, whose ShowOpen and ShowSave go
 * through zeigeDateiDialog to runFileDialog and take the chosen path and filter entry back. With
 * StandardDialog at 0 the picture chooser bypasses that object and reads its result from
 * GewaehlteDatei. The font and colour dialogs are built afresh for each call and start from the
 * values passed in.
 */
#include "shell/common_dialogs.h"

#include "platform/rounding.h"
#include "browser/picture_browser.h"
#include "base/dialog_filter.h"
#include "base/font_names.h"
#include "base/general_helpers.h"
#include "base/program_options.h"
#include "elements/dialog_owner.h"
#include "shell/file_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>

#include <cmath>

CommonDialog CMDialog1;

namespace {

// Not owned, and a plain pointer does not turn null when its window is destroyed, so the window
// must be taken back through setzeDialogHauptfenster in time.
QWidget *g_dialogHauptfenster = nullptr;

// A cancel leaves `d` untouched, so FileName then still holds the proposal: callers must go by the
// return value. Of several chosen files only the first is taken.
bool zeigeDateiDialog(CommonDialog &d, bool speichern)
{
    FileDialogRequest req;
    req.save = speichern;
    req.owner = dialogBesitzer();
    req.title = d.DialogTitle;
    req.startFolder = d.InitDir;
    req.fileName = d.FileName;
    req.filter = parseDialogFilter(d.Filter);
    req.filterIndex = d.FilterIndex;
    req.flags = d.Flags;
    const FileDialogResult res = runFileDialog(req);
    if (!res.chosen)
        return false;
    d.FileName = res.files.front();
    // Entries count from 1, so 0 names no entry and the previous choice stays.
    if (res.filterIndex > 0)
        d.FilterIndex = res.filterIndex;
    return true;
}

} // namespace

bool CommonDialog::ShowOpen()
{
    return zeigeDateiDialog(*this, false);
}

bool CommonDialog::ShowSave()
{
    return zeigeDateiDialog(*this, true);
}

QWidget *dialogBesitzer()
{
    return besitzerFuerDialog(g_dialogHauptfenster);
}

void setzeDialogHauptfenster(QWidget *Hauptfenster)
{
    g_dialogHauptfenster = Hauptfenster;
}

QStringList WaehleMediendatei()
{
    QStringList ergebnis;
    if (Optionen.StandardDialog == 0) {
        // Emptied before the chooser opens, so that closing it without a choice yields an empty
        // list and not the files of an earlier call.
        GewaehlteDatei.clear();
        FrmBildviewer *browser = FrmBildviewer::instanz();
        if (browser->isVisible()) {
            // The browser is on screen (a dialog opened from it asks): a chooser window of its own.
            auto *auswahl = new FrmBildviewer(browser, true);
            auswahl->zeigeModal();
            delete auswahl;
        } else {
            // The hidden browser keeps its selection, but a chooser starts with nothing chosen:
            // a quick "Öffnen" must not take the last choice again.
            browser->waehleAus({});
            // Over the window that asked; while none is active, over the main window.
            browser->zeigeModal(g_dialogHauptfenster);
        }
        ergebnis = GewaehlteDatei;
    } else {
        CMDialog1.FileName.clear();
        CMDialog1.Filter = dialogfilter::mediaList();
        CMDialog1.FilterIndex = 2;
        CMDialog1.Flags = ofn::HideReadOnly;
        if (CMDialog1.ShowOpen() && !CMDialog1.FileName.isEmpty())
            ergebnis << CMDialog1.FileName;
    }
    if (!ergebnis.isEmpty()) {
        QString ordner, datei;
        TeilePfad(ergebnis.first(), ordner, datei);
        Optionen.BildOrdner = ordner;
    }
    return ergebnis;
}

QString ZeigeSpeichernDialog(const QString &Pfad, qint16 FilterIndex)
{
    QString ordner, datei;
    TeilePfad(Pfad, ordner, datei);
    CMDialog1.InitDir = ordner;
    CMDialog1.FileName = datei;
    QString liste;
    int eintrag = 0;
    // When no list belongs to FilterIndex, the filter and entry of the previous dialog stay in
    // place.
    if (saveDialogFilter(FilterIndex, liste, eintrag)) {
        CMDialog1.Filter = liste;
        CMDialog1.FilterIndex = eintrag;
    }
    CMDialog1.Flags = ofn::OverwritePrompt | ofn::HideReadOnly;
    return CMDialog1.ShowSave() ? CMDialog1.FileName : QString();
}

QString ZeigeOeffnenDialog(const QString &Startordner, qint16 FilterIndex, const QString &Datei)
{
    CMDialog1.InitDir = Startordner;
    CMDialog1.FileName = Datei;
    CMDialog1.Filter = dialogfilter::albumList();
    CMDialog1.FilterIndex = FilterIndex;
    return CMDialog1.ShowOpen() ? CMDialog1.FileName : QString();
}

QString ZeigeMusikDialog(const QString &Startordner, qint16 FilterIndex)
{
    CMDialog1.InitDir = Startordner;
    CMDialog1.FileName.clear();
    CMDialog1.Filter = dialogfilter::musicList();
    CMDialog1.FilterIndex = FilterIndex;
    return CMDialog1.ShowOpen() ? CMDialog1.FileName : QString();
}

void ZeigeSchriftDialog(SchriftFormat &Schriftwerte)
{
    QFont start;
    if (!Schriftwerte.Name.isEmpty())
        start.setFamily(fontFamilyInUse(Schriftwerte.Name));
    if (Schriftwerte.Groesse > 0)
        start.setPointSizeF(Schriftwerte.Groesse);
    start.setBold(Schriftwerte.Fett != 0);
    start.setItalic(Schriftwerte.Kursiv != 0);
    start.setUnderline(Schriftwerte.Unterstrichen != 0);

    QFontDialog dlg(start, dialogBesitzer());
    // Name, size and style only: the effects (underline, strike-out) are not offered.
    for (QCheckBox *effekt : dlg.findChildren<QCheckBox *>()) {
        // Hiding the surrounding group box takes its frame and title away together with the check
        // boxes; a box without such a parent is hidden alone.
        if (auto *gruppe = qobject_cast<QGroupBox *>(effekt->parentWidget()))
            gruppe->hide();
        else
            effekt->hide();
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    const QFont f = dlg.selectedFont();
    // True is stored as -1, while reading accepts any value other than 0. Underline only shaped
    // the preview and is not written back.
    Schriftwerte.Fett = f.bold() ? -1 : 0;
    Schriftwerte.Kursiv = f.italic() ? -1 : 0;
    // The record keeps its name ("Arial") unless another font was picked.
    if (isOtherFont(Schriftwerte.Name, f.family()))
        Schriftwerte.Name = f.family();
    // Qt reports -1 for a font sized in pixels; the record then keeps its old size. A size of 8.25
    // is stored as 8.
    if (f.pointSizeF() > 0)
        Schriftwerte.Groesse = rundeGerade(f.pointSizeF());
}

std::optional<qint32> waehleFarbeImDialog(qint32 Farbe)
{
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. Bits above the
    // three colour bytes are ignored.
    const QColor start(Farbe & 0xFF, (Farbe >> 8) & 0xFF, (Farbe >> 16) & 0xFF);
    QColorDialog dlg(start, dialogBesitzer());
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor c = dlg.selectedColor();
    if (!c.isValid())
        return std::nullopt;
    return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
}

qint32 ZeigeFarbDialog(qint32 &Farbe)
{
    if (const std::optional<qint32> gewaehlt = waehleFarbeImDialog(Farbe))
        Farbe = *gewaehlt;
    return Farbe;
}
