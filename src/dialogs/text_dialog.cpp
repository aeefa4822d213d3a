/*
 * Edits one text record: its text, link, sizing behaviour and tips of the day. The constructor
 * builds the four tabs and Form_Load fills them from the record; nothing is written until
 * OK_Click, which looks the record up again. Multi-line boxes are read back right after filling,
 * and OK compares against that reading, so that an untouched text keeps its size and an untouched
 * tip list its exact characters. A changed text is wrapped if asked for, measured, and stored with
 * its new width and height.
 */
#include "dialogs/text_dialog.h"

#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "base/text_fitting.h"
#include "dialogs/dialog_services.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/record_text_filter.h"
#include "elements/text_label.h"
#include "playmode/play_mode.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The window's client area at load, its smallest size (page pixels of 15 twips).
constexpr QSize kFenster(407, 314);
constexpr QSize kKnopf(90, 29);
constexpr QSize kDateiKnopf(50, 39);

// Limits a measured size to 16 bits: 40000 becomes 32767, where a plain cast would wrap round to
// -25536.
qint16 alsInteger(int v)
{
    return qint16(std::clamp(v, -32768, 32767));
}

// The content of a multi-line box as a record holds it: lines ending in CR LF, every other
// character as it stands.
QString feldtext(const QPlainTextEdit *Feld)
{
    // The raw text keeps characters that toPlainText would replace, such as the no-break space,
    // but it separates lines with Unicode separators. Both kinds become CR LF, so two lines "a"
    // and "b" give "a", CR LF, "b".
    QString text = Feld->document()->toRawText();
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1String("\r\n"));
    text.replace(QChar(QChar::LineSeparator), QLatin1String("\r\n"));
    return text;
}

void setzeFeldtext(QPlainTextEdit *Feld, const QString &Text)
{
    Feld->setPlainText(anzeigeZeilen(Text));
}

QPlainTextEdit *mehrzeiligesFeld(const char *Name, QWidget *parent)
{
    auto *f = new QPlainTextEdit(parent);
    f->setObjectName(QLatin1String(Name));
    // Both scroll bars: the lines break only where the text breaks them.
    f->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The Tab key moves on to the next control instead of entering a tab character.
    f->setTabChangesFocus(true);
    nurCp1252Zeichen(f);
    return f;
}

// A stored option index outside the options chooses the first.
int optionsindex(qint32 Wert, int Anzahl)
{
    // With three options, 0 to 2 stand as they are, while -1 and 3 both give 0; callers can index
    // their button arrays with the result.
    return Wert >= 0 && Wert < Anzahl ? int(Wert) : 0;
}

} // namespace

// The list shown when a record has none: "Tip 1" to "Tip 31" with a semicolon after each but the
// last. The line breaks come after the semicolon, as in "Tip 11;" CR LF "Tip 12", and the list
// ends with one.
QString standardTippliste()
{
    QString liste;
    for (int i = 1; i <= 31; ++i) {
        liste += QStringLiteral("Tip %1").arg(i);
        if (i < 31)
            liste += QLatin1Char(';');
        if (i == 11 || i == 20 || i == 29 || i == 31)
            liste += QLatin1String("\r\n");
    }
    return liste;
}

// Beschriftung may be null; OK_Click then takes the font from the record and measures the text
// itself. The controls must exist before Form_Load, which fills them and sets off their handlers.
FrmFrageText::FrmFrageText(int Seite, int Element, Textelement *Beschriftung, QWidget *parent)
    : QDialog(parent)
    , m_seite(Seite)
    , m_element(Element)
    , m_beschriftung(Beschriftung)
{
    setObjectName(QStringLiteral("FrmFrageText"));
    setWindowTitle(QStringLiteral("Eigenschaften zum Text"));
    setFont(dialogSchrift(8.25, false));
    baueSteuerelemente();
    Form_Load();
}

void FrmFrageText::baueSteuerelemente()
{
    auto *fenster = new QVBoxLayout(this);
    // The margins and gaps of the window at load; the tab control takes what the window grows.
    fenster->setContentsMargins(4, 6, 3, 7);
    fenster->setSpacing(5);

    SSTab1 = new QTabWidget(this);
    // The tabs are built before OK exists, yet txtEingabe_Change uses OK. Building a tab must
    // therefore not change the text or choose a sizing option once the signals are connected;
    // Form_Load does both later.
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(baueTextseite(), QStringLiteral("Text"));
    SSTab1->addTab(baueHyperlinkseite(), QStringLiteral("Hyperlink"));
    SSTab1->addTab(baueBearbeitenseite(), QStringLiteral("Bearbeiten"));
    SSTab1->addTab(baueAnimationsseite(), QStringLiteral("Animation"));
    fenster->addWidget(SSTab1, 1);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(4);
    // The stretch in front keeps the three buttons at the right edge when the window grows.
    knoepfe->addStretch(1);
    OK = dialogKnopf(this, QStringLiteral("OK"), QStringLiteral("OK"), kKnopf);
    Abbrechen = dialogKnopf(this, QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen"), kKnopf);
    cmdHilfe = dialogKnopf(this, QStringLiteral("cmdHilfe"), QStringLiteral("Hilfe"), kKnopf);
    knoepfe->addWidget(OK);
    knoepfe->addWidget(Abbrechen);
    knoepfe->addWidget(cmdHilfe);
    fenster->addLayout(knoepfe);

    connect(OK, &QAbstractButton::clicked, this, &FrmFrageText::OK_Click);
    connect(Abbrechen, &QAbstractButton::clicked, this, &FrmFrageText::Abbrechen_Click);
    connect(cmdHilfe, &QAbstractButton::clicked, this, &FrmFrageText::cmdHilfe_Click);
}

QWidget *FrmFrageText::baueTextseite()
{
    auto *seite = new QWidget;
    auto *l = new QVBoxLayout(seite);
    l->setContentsMargins(7, 7, 6, 6);
    txtEingabe = mehrzeiligesFeld("txtEingabe", seite);
    l->addWidget(txtEingabe);
    connect(txtEingabe, &QPlainTextEdit::textChanged, this, &FrmFrageText::txtEingabe_Change);
    return seite;
}

QWidget *FrmFrageText::baueHyperlinkseite()
{
    auto *seite = new QWidget;
    auto *l = new QVBoxLayout(seite);
    l->setContentsMargins(14, 23, 14, 6);
    l->setSpacing(10);

    txtHyperlink = new QLineEdit(seite);
    txtHyperlink->setObjectName(QStringLiteral("txtHyperlink"));
    // The link keeps every character in the page file (a file named in any script), so the box
    // takes them all.
    l->addWidget(txtHyperlink);

    auto *mitte = new QHBoxLayout;
    Frame3 = new QGroupBox(QStringLiteral("Verhalten beim HTML Album"), seite);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    auto *verhalten = new QVBoxLayout(Frame3);
    m_linkVerhalten = new QButtonGroup(this);
    const std::array<QString, 3> ziele = {QStringLiteral("Link im gleichen Frame öffnen"),
                                          QStringLiteral("Link neu im Browser öffnen"),
                                          QStringLiteral("Link im neuem Fenster öffnen")};
    // A button's place in the array is the value the record keeps in LinkZiel, so reordering the
    // options would change the meaning of stored links.
    for (int i = 0; i < 3; ++i) {
        optLinkVerhalten[std::size_t(i)] =
            dialogOption(Frame3, QStringLiteral("optLinkVerhalten%1").arg(i), ziele[std::size_t(i)], m_linkVerhalten,
                         i);
        verhalten->addWidget(optLinkVerhalten[std::size_t(i)]);
    }
    mitte->addWidget(Frame3, 1);
    CmdDatei = mitEigenemBild(dialogKnopf(seite, QStringLiteral("CmdDatei"), QStringLiteral("Datei"), kDateiKnopf),
                              style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(20));
    mitte->addWidget(CmdDatei, 0, Qt::AlignTop);
    l->addLayout(mitte);

    Frame1 = new QGroupBox(QStringLiteral("Spezial - Links"), seite);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *spezial = new QHBoxLayout(Frame1);
    cmdLinkZurueck = dialogKnopf(Frame1, QStringLiteral("cmdLinkZurueck"), QStringLiteral("Zurück"), kKnopf);
    cmdLinkInhalt = dialogKnopf(Frame1, QStringLiteral("cmdLinkInhalt"), QStringLiteral("Inhalt"), kKnopf);
    CmdLinkVor = dialogKnopf(Frame1, QStringLiteral("CmdLinkVor"), QStringLiteral("Vor"), kKnopf);
    spezial->addWidget(cmdLinkZurueck);
    spezial->addStretch(1);
    spezial->addWidget(cmdLinkInhalt);
    spezial->addStretch(1);
    spezial->addWidget(CmdLinkVor);
    l->addWidget(Frame1);
    l->addStretch(1);

    connect(CmdDatei, &QAbstractButton::clicked, this, &FrmFrageText::CmdDatei_Click);
    connect(cmdLinkZurueck, &QAbstractButton::clicked, this, &FrmFrageText::cmdLinkZurueck_Click);
    connect(cmdLinkInhalt, &QAbstractButton::clicked, this, &FrmFrageText::cmdLinkInhalt_Click);
    connect(CmdLinkVor, &QAbstractButton::clicked, this, &FrmFrageText::CmdLinkVor_Click);
    return seite;
}

QWidget *FrmFrageText::baueBearbeitenseite()
{
    auto *seite = new QWidget;
    auto *l = new QVBoxLayout(seite);
    l->setContentsMargins(29, 40, 14, 6);
    l->setSpacing(4);
    m_bearbeiten = new QButtonGroup(this);
    const std::array<QString, 3> verhalten = {QStringLiteral("nur verschieben"),
                                              QStringLiteral("bei Größenänderung Fondgröße anpassen"),
                                              QStringLiteral("bei Größenänderung durch Textumbrüche anpassen")};
    for (int i = 0; i < 3; ++i) {
        OptBearbeiten[std::size_t(i)] =
            dialogOption(seite, QStringLiteral("OptBearbeiten%1").arg(i), verhalten[std::size_t(i)], m_bearbeiten, i);
        l->addWidget(OptBearbeiten[std::size_t(i)]);
    }
    chkUmbruchImWort = new QCheckBox(QStringLiteral("falls nötig beliebigen Umbruch im Wort erlauben"), seite);
    chkUmbruchImWort->setObjectName(QStringLiteral("chkUmbruchImWort"));
    auto *eingerueckt = new QHBoxLayout;
    eingerueckt->addSpacing(22);
    eingerueckt->addWidget(chkUmbruchImWort, 1);
    l->addLayout(eingerueckt);
    l->addStretch(1);

    // Changing the option reports two toggles, the old one off and the new one on; only the second
    // counts. Unlike a click signal, this also fires when Form_Load checks an option from code.
    connect(m_bearbeiten, &QButtonGroup::idToggled, this, [this](int Index, bool An) {
        if (An)
            OptBearbeiten_Click(Index);
    });
    return seite;
}

QWidget *FrmFrageText::baueAnimationsseite()
{
    auto *seite = new QWidget;
    auto *l = new QVBoxLayout(seite);
    l->setContentsMargins(16, 16, 14, 6);
    l->setSpacing(8);

    auto *oben = new QHBoxLayout;
    chkTagestipp = new QCheckBox(QStringLiteral("Tages TIP anzeigen"), seite);
    chkTagestipp->setObjectName(QStringLiteral("chkTagestipp"));
    oben->addWidget(chkTagestipp, 0, Qt::AlignTop);
    oben->addStretch(1);
    Frame2 = new QWidget(seite);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *einzeilig = new QVBoxLayout(Frame2);
    einzeilig->setContentsMargins(0, 0, 0, 0);
    // A group of its own keeps this choice apart from the options on the other tabs.
    m_tagestippEinzeilig = new QButtonGroup(this);
    const std::array<QString, 2> darstellung = {QStringLiteral("Einzeilig darstellen"),
                                                QStringLiteral("Umbrechen bei der Breite Starttext")};
    for (int i = 0; i < 2; ++i) {
        optTagestippEinzeilig[std::size_t(i)] =
            dialogOption(Frame2, QStringLiteral("optTagestippEinzeilig%1").arg(i), darstellung[std::size_t(i)],
                         m_tagestippEinzeilig, i);
        einzeilig->addWidget(optTagestippEinzeilig[std::size_t(i)]);
    }
    oben->addWidget(Frame2);
    l->addLayout(oben);

    Label1 = new QLabel(QStringLiteral("Bitte für jeden Kalendertag einen Tipp eingeben. Jeden Tipp mit einem "
                                       "Semikolon \";\" trennen"),
                        seite);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    l->addWidget(Label1);

    txtTippDatenbank = mehrzeiligesFeld("txtTippDatenbank", seite);
    l->addWidget(txtTippDatenbank, 1);

    connect(chkTagestipp, &QCheckBox::toggled, this, &FrmFrageText::chkTagestipp_Click);
    return seite;
}

// Finds the record afresh at each call, or gives null when the slot or the element does not exist.
// The tests stand before the access, so that [] is never reached with an unknown element.
TextTyp *FrmFrageText::satz() const
{
    if (!istSlot(m_seite) || m_element < 1 || !Seitendaten[m_seite].Texte.contains(m_element))
        return nullptr;
    return &Seitendaten[m_seite].Texte[m_element];
}

void FrmFrageText::Form_Load()
{
    ZeichneButtons(this);
    // Play mode ends before the record is looked up, so no pointer into the page data is held
    // across this call.
    beendeSpielmodus();

    // A default for records without a tip of the day: ticking the box later then stores 1 unless
    // the other option is chosen.
    optTagestippEinzeilig[0]->setChecked(true);
    const TextTyp *t = satz();
    // Without a record the dialog still opens, filled from an empty one; OK_Click then finds no
    // record and rejects.
    const TextTyp leer;
    if (!t)
        t = &leer;
    setzeFeldtext(txtEingabe, t->Text);
    // An untouched box changes nothing in the record (its line breaks included).
    m_tipplisteGeladen = t->Tippliste().isEmpty() ? standardTippliste() : t->Tippliste();
    setzeFeldtext(txtTippDatenbank, m_tipplisteGeladen);
    // Read back from the box because the box may change the line breaks: a list stored with bare
    // LF reads back with CR LF and would look edited if compared with the stored one.
    m_tipplisteGezeigt = feldtext(txtTippDatenbank);
    // 0 or less means no tip of the day, 1 the first display option, 2 and above the second.
    if (t->Tagestipp > 0) {
        chkTagestipp->setChecked(true);
        optTagestippEinzeilig[t->Tagestipp > 1 ? 1 : 0]->setChecked(true);
    }
    // Needed besides the toggled handler, which does not run when the box stays unticked.
    txtTippDatenbank->setEnabled(chkTagestipp->isChecked());
    optLinkVerhalten[std::size_t(optionsindex(t->LinkZiel, 3))]->setChecked(true);
    // Also taken from the box rather than the record, so that differing line breaks alone do not
    // make OK_Click wrap and measure the text anew.
    UrsprungsText = feldtext(txtEingabe);
    txtHyperlink->setText(t->Link);
    const int modus = optionsindex(t->Groessenverhalten, 3);
    // Choosing the option runs its click.
    OptBearbeiten[std::size_t(modus)]->setChecked(true);
    SSTab1->setCurrentIndex(0);
    // The tick is shown even where the option chosen above has disabled the box, and OK_Click
    // stores it whichever option is chosen.
    chkUmbruchImWort->setChecked(t->UmbruchImWort != 0);
    txtEingabe->setFocus();

    // The size at load is the smallest the window takes.
    resize(kFenster.expandedTo(minimumSizeHint()));
    setMinimumSize(size());
}

void FrmFrageText::OK_Click()
{
    TextTyp *t = satz();
    // The record may be gone since loading; nothing is written then and the caller sees a rejected
    // dialog.
    if (!t) {
        reject();
        return;
    }
    // The link is written before the text is handled, because the font made from the record below
    // is underlined when there is a link.
    t->Link = txtHyperlink->text();
    // checkedId gives -1 when no button is checked; that is stored as 0, the first option.
    t->LinkZiel = std::max(0, m_linkVerhalten->checkedId());
    t->Groessenverhalten = GewaehltesGroessenverhalten;
    t->UmbruchImWort = chkUmbruchImWort->isChecked() ? 1 : 0;

    const QString text = feldtext(txtEingabe);
    // With an unchanged text the displayed text, width and height stay as they are, even if
    // another sizing option was chosen.
    if (text != UrsprungsText) {
        t->Text = text;
        const QFont schrift = m_beschriftung ? m_beschriftung->Font()
                                             : textelementSchrift(t->Schrift.Name, t->Schrift.Groesse,
                                                                  t->Schrift.Fett != 0, t->Schrift.Kursiv != 0,
                                                                  t->Schrift.Unterstrichen != 0 || !t->Link.isEmpty());
        // Wrapping needs the box of an earlier text, so a text entered into an empty element is
        // taken unwrapped. Width and Height still hold the old box here; they are overwritten only
        // after the measuring below.
        if (!UrsprungsText.isEmpty() && GewaehltesGroessenverhalten == 2) {
            // Wrapped into the box the text had; the measure of the wrapped text is the label's.
            qint32 breite = 0, hoehe = 0;
            t->Anzeigetext() = BrecheTextUm(t->Width, t->Height, text, breite, hoehe, schrift, t->UmbruchImWort);
        } else {
            // Text keeps what was typed, Anzeigetext what is displayed; without wrapping the two
            // are the same.
            t->Anzeigetext() = text;
        }
        QSize groesse;
        if (m_beschriftung) {
            // The caption is set first, since the label's size is read right after it as the size
            // of the new text.
            m_beschriftung->SetzeCaption(t->Anzeigetext());
            groesse = m_beschriftung->size();
        } else {
            groesse = MissText(schrift, t->Anzeigetext());
        }
        t->Width = alsInteger(groesse.width());
        t->Height = alsInteger(groesse.height());
    }

    // An unedited box gives back the list as loaded, not as the box shows it. For a record without
    // tips that is the standard list, which OK thereby stores.
    t->Tippliste() = feldtext(txtTippDatenbank) == m_tipplisteGezeigt ? m_tipplisteGeladen : feldtext(txtTippDatenbank);
    // The reverse of the reading in Form_Load: unticked gives 0 whatever the options say, ticked
    // gives 1 for one line and 2 for wrapping at the width of the starting text.
    t->Tagestipp = !chkTagestipp->isChecked() ? 0 : (optTagestippEinzeilig[1]->isChecked() ? 2 : 1);

    // Runs last, on the record with its new size already in it.
    holeInReichweite(*t, m_beschriftung);
    accept();
}

void FrmFrageText::Abbrechen_Click()
{
    reject();
}

void FrmFrageText::cmdHilfe_Click()
{
    zeigeHilfe(QStringLiteral("text einfügen.htm"));
}

// Starts in the last used folder, or in the program's folder when there is none yet. A cancelled
// choice returns an empty name and leaves the link as it was.
void FrmFrageText::CmdDatei_Click()
{
    const QString start = Optionen.LetzterDateiOrdner.isEmpty() ? AppPfad : Optionen.LetzterDateiOrdner;
    const QString datei = albumUi().ZeigeOeffnenDialog(start, 1, QString());
    if (!datei.isEmpty())
        txtHyperlink->setText(datei);
}

// The special links are plain markers put into the link box in place of its content; like a typed
// link they reach the record only through OK.
void FrmFrageText::cmdLinkZurueck_Click()
{
    txtHyperlink->setText(QStringLiteral("<zurück>"));
}

void FrmFrageText::cmdLinkInhalt_Click()
{
    txtHyperlink->setText(QStringLiteral("<inhalt>"));
}

void FrmFrageText::CmdLinkVor_Click()
{
    txtHyperlink->setText(QStringLiteral("<vor>"));
}

// Runs for clicks and for the option Form_Load sets. The choice is kept here for OK_Click, and
// breaking within words is offered only for option 2, the one that wraps.
void FrmFrageText::OptBearbeiten_Click(int Index)
{
    GewaehltesGroessenverhalten = Index;
    // An empty text stays without OK, whichever option was clicked.
    txtEingabe_Change();
    chkUmbruchImWort->setEnabled(Index == 2);
}

void FrmFrageText::chkTagestipp_Click()
{
    txtTippDatenbank->setEnabled(chkTagestipp->isChecked());
}

void FrmFrageText::txtEingabe_Change()
{
    // Only a box without any character counts as empty; a single line break or space is enough to
    // enable OK.
    OK->setEnabled(!txtEingabe->document()->isEmpty());
}

void FrmFrageText::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the button that has the focus, else OK (the multi-line boxes keep it for
    // their line breaks); Esc is Abbrechen.
    const int k = event->key();
    // Enter on the number pad carries the keypad modifier and must count as unmodified; Shift or
    // Ctrl with Enter goes on to QDialog.
    const bool ohne = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (ohne && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        // With the focus on Abbrechen, Enter therefore cancels. With OK disabled and no button
        // focused the key is still accepted, so it does nothing and the dialog stays open.
        if (auto *b = qobject_cast<GrafikButton *>(focusWidget()))
            b->click();
        else if (OK->isEnabled())
            OK->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
