#include "pagewindow/element_dialogs.h"

#include "album/album_model.h"
#include "base/chosen_files.h"
#include "base/meldung.h"
#include "dialogs/panorama_dialog.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "platform/cp1252.h"

#include <QChar>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

Elementdialoge standarddialoge()
{
    Elementdialoge d;
    d.Bild = standardBilddialog;
    d.Text = standardTextdialog;
    d.Panorama = zeigePanoramadialog;
    return d;
}

// Element Element of the array Feld of the page of slot Seite, or null. Looked up afresh after
// every dialog: the arrays may have grown meanwhile.
template <class T>
T *satz(int Seite, int Element, DynArray<T> SeiteTyp::*Feld)
{
    if (!istSlot(Seite) || Element < 1 || !(Seitendaten[Seite].*Feld).contains(Element))
        return nullptr;
    return &(Seitendaten[Seite].*Feld)[Element];
}

qint16 alsInteger(int v)
{
    return qint16(std::clamp(v, -32768, 32767));
}

// Takes out of the text box every character that a record cannot hold, as it is typed or pasted.
void nurSatzzeichen(QPlainTextEdit *Feld)
{
    QObject::connect(Feld, &QPlainTextEdit::textChanged, Feld, [Feld] {
        const QString text = Feld->toPlainText();
        if (cp1252::canEncode(text))
            return;
        const int position = Feld->textCursor().position();
        QString rein;
        int davor = 0; // characters taken out before the cursor
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype laenge = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString zeichen = text.mid(i, laenge);
            if (cp1252::canEncode(zeichen))
                rein += zeichen;
            else if (i < position)
                davor += int(laenge);
            i += laenge;
        }
        Feld->setPlainText(rein);
        QTextCursor c = Feld->textCursor();
        c.setPosition(std::clamp(position - davor, 0, int(rein.size())));
        Feld->setTextCursor(c);
    });
}

} // namespace

Elementdialoge &elementdialoge()
{
    static Elementdialoge dialoge = standarddialoge();
    return dialoge;
}

void setzeElementdialogeZurueck()
{
    elementdialoge() = standarddialoge();
}

void standardBilddialog(frmNotePad &Fenster, int Element, bool Zeigen)
{
    const int seite = Fenster.Tag();
    BildTyp *b = satz(seite, Element, &SeiteTyp::Bilder);
    if (!b)
        return;
    QString datei = b->Datei;
    if (Zeigen) {
        // The chooser may hand back several names: the picture takes the first.
        datei = einfuegepfadeAusAuswahl(hauptfenster().WaehleMediendatei()).value(0);
        b = satz(seite, Element, &SeiteTyp::Bilder);
        if (!b)
            return;
    }
    // Only an accepted picture stays in the record.
    b->Datei.clear();
    if (!istRegulaereDatei(datei))
        return;
    const std::shared_ptr<const cDIBSection> bild = pictureCache().picture(datei);
    if (!bild || !bild->isCreated()) {
        Meldung(QStringLiteral("Fehler beim Aktivieren des Bildes aufgetreten.") + QChar(13) + QChar(13)
                    + letzterLadefehler(),
                meldung::Kritisch, QStringLiteral("Fehler"));
        return;
    }
    b = satz(seite, Element, &SeiteTyp::Bilder);
    if (!b)
        return;
    b->Datei = datei;
    b->OriginalBreite = alsInteger(bild->Width());
    b->OriginalHoehe = alsInteger(bild->Height());
    if (b->Width <= 0 || b->Height <= 0) {
        b->Width = b->OriginalBreite;
        b->Height = b->OriginalHoehe;
    }
    ZeigeBild(seite, Element, 0);
}

void standardTextdialog(frmNotePad &Fenster, int Element)
{
    const int seite = Fenster.Tag();
    const TextTyp *t = satz(seite, Element, &SeiteTyp::Texte);
    if (!t)
        return;

    QDialog dialog(&Fenster);
    dialog.setObjectName(QStringLiteral("FrmFrageText"));
    dialog.setWindowTitle(QStringLiteral("Text"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *feld = new QPlainTextEdit(&dialog);
    feld->setObjectName(QStringLiteral("txtText"));
    // Tab goes on to the buttons; a text's lines are broken with Enter.
    feld->setTabChangesFocus(true);
    feld->setPlainText(QString(t->Text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    nurSatzzeichen(feld);
    layout->addWidget(feld);
    auto *knoepfe = new QDialogButtonBox(&dialog);
    QPushButton *ok = knoepfe->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdAbbrechen"));
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(knoepfe);
    feld->setFocus();

    if (zeigeModal(dialog) != QDialog::Accepted)
        return;
    // Lines end in CR LF in the records, as the label and the page files take them.
    const QString text = feld->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    TextTyp *neu = satz(seite, Element, &SeiteTyp::Texte);
    if (!neu)
        return;
    neu->Text = text;
    neu->Anzeigetext() = text;
    if (Textelement *c = Fenster.Label1(Element))
        c->SetzeCaption(text);
}

void zeigePanoramadialog(frmNotePad &Fenster, int Element)
{
    Orbik *viewer = AktuellesPanorama ? AktuellesPanorama.data() : Fenster.Orbik1(Element);
    if (!viewer)
        return;
    FrmFrageOrbik dialog(viewer, [] { return hauptfenster().WaehleMediendatei(); }, &Fenster);
    zeigeModal(dialog);
}
