/*
 * Builds the tabbed options dialog in code and keeps it a mirror of an Optionsformular, which
 * holds the state and the change rules. A user's input goes from a widget signal into the form;
 * the form reports changed controls by name through beiAenderung, and zeige() writes their state
 * back into the widgets. The names are the shared key: m_steuer finds the widget for a name, so
 * builder and form must spell them alike. The filled values arrive only when Timer1 fires after
 * construction. zeigeOptionenfenster() opens the dialog or brings a visible one to the front.
 */
#include "options/options_window.h"

#include "base/bgr_colour.h"
#include "base/font_names.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/record_text_filter.h"
#include "options/options_form.h"
#include "options/options_services.h"
#include "playmode/play_mode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The window deletes itself after closing; the QPointer then turns null by itself and does not
// dangle.
QPointer<frmVorlage> g_fenster;

constexpr QSize kKnopf(110, 27);

QLabel *erklaerung(const QString &Text, QWidget *parent)
{
    auto *l = new QLabel(Text, parent);
    // Without the wrap a long explanation would demand its full line width in a window of fixed
    // size.
    l->setWordWrap(true);
    return l;
}

QLabel *beschriftung(const QString &Text, QWidget *parent)
{
    return new QLabel(Text, parent);
}

// The small picture beside a language button: the German colours or the English cross.
QPixmap flagge(bool Englisch)
{
    QPixmap p(30, 18);
    QPainter m(&p);
    if (Englisch) {
        p.fill(Qt::white);
        m.fillRect(13, 0, 4, 18, QColor(0xC8, 0x10, 0x2E));
        m.fillRect(0, 7, 30, 4, QColor(0xC8, 0x10, 0x2E));
    } else {
        // Three stripes of 6 pixels fill the height of 18.
        m.fillRect(0, 0, 30, 6, Qt::black);
        m.fillRect(0, 6, 30, 6, QColor(0xDD, 0x00, 0x00));
        m.fillRect(0, 12, 30, 6, QColor(0xFF, 0xCE, 0x00));
    }
    m.setPen(Qt::gray);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the given width and height,
    // so 29 by 17 ends on the last column and row of the 30 by 18 picture.
    m.drawRect(0, 0, 29, 17);
    return p;
}

// Builds the name of a control that exists once per index: nr("PicFontColor", 5) gives
// "PicFontColor5". The result serves as object name and, for registered controls, as key into
// m_steuer.
QString nr(const char *Name, int i)
{
    return QLatin1String(Name) + QString::number(i);
}

// A row of a label, a box and a unit.
QHBoxLayout *zeile(QWidget *parent, const QString &Label, QWidget *Feld, const QString &Einheit = QString())
{
    // Made without a parent: the caller must hand the row to a layout with addLayout, which takes
    // it over.
    auto *h = new QHBoxLayout;
    auto *l = beschriftung(Label, parent);
    // A common least width lines up the boxes of rows below each other as long as their labels
    // need no more than 70 pixels; a longer label pushes its own box to the right.
    l->setMinimumWidth(70);
    h->addWidget(l);
    h->addWidget(Feld);
    if (!Einheit.isEmpty())
        h->addWidget(beschriftung(Einheit, parent));
    // The stretch takes the spare width, so label, box and unit stay together at the left.
    h->addStretch(1);
    return h;
}

} // namespace

// Builds the widgets first, then connects the form's reports and copies the form's load state into
// them. The order matters, because zeige() can only reach widgets that baue() has already entered
// in m_steuer. The form belongs to this window and is deleted in the destructor.
frmVorlage::frmVorlage(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_form(new Optionsformular)
{
    setObjectName(QStringLiteral("frmVorlage"));
    setWindowTitle(QStringLiteral("MirvoMirvo Optionen"));
    setFixedSize(507, 414);
    setFont(dialogSchrift(8.25, false));
    kachleDialogtextur(this);
    baue();
    m_form->beiAenderung = [this](const QString &Name) { zeige(Name); };
    // The callback reports changes only, so the state the form already has is copied once by hand;
    // names without a widget are passed over by zeige().
    for (const QString &n : m_form->namen())
        zeige(n);
    // This button's state comes from UebernehmenEnabled() instead of a control record, so it is
    // asked for by its own name.
    zeige(QStringLiteral("cmdOK"));
    ZeichneButtons(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // The fill waits for the event loop, so the constructor returns first and a caller can still
    // choose the cards; until the timer fires the window shows the load state.
    Timer1->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, &frmVorlage::Timer1_Timer);
    Timer1->start();
}

frmVorlage::~frmVorlage()
{
    // The callback goes first so that the form cannot call zeige() on a window already being taken
    // down.
    m_form->beiAenderung = nullptr;
    delete m_form;
}

// Makes a check box, connects it to the form and enters it under its name; the other control
// builders below follow the same pattern. The caller still has to place the widget in a layout.
QWidget *frmVorlage::haken(const QString &Name, const QString &Caption, QWidget *parent)
{
    auto *c = new QCheckBox(Caption, parent);
    c->setObjectName(Name);
    // toggled also fires for setChecked, which is why zeige() blocks the signals while it writes
    // the form's state.
    connect(c, &QCheckBox::toggled, this, [this, Name](bool an) { m_form->setzeHaken(Name, an); });
    m_steuer.insert(Name, c);
    return c;
}

QWidget *frmVorlage::option(const QString &Name, const QString &Caption, QWidget *parent)
{
    auto *o = new QRadioButton(Caption, parent);
    o->setObjectName(Name);
    // The form keeps the group exclusive; a click on the selected button keeps it selected.
    o->setAutoExclusive(false);
    // clicked is not sent by setChecked, so when the form deselects the other buttons of the
    // group, nothing comes back here.
    connect(o, &QRadioButton::clicked, this, [this, Name] {
        m_form->setzeOption(Name, true);
        // Without auto-exclusion Qt unticks a ticked button when it is clicked. For the form
        // nothing has changed then, so its state is read back to put the mark in again.
        zeige(Name);
    });
    m_steuer.insert(Name, o);
    return o;
}

// Makes a number box. It sets no limits itself: each typed text goes to the form, which cleans it
// to the range, and the corrected text returns through zeige().
QWidget *frmVorlage::zahl(const QString &Name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(Name);
    e->setFixedWidth(70);
    // textEdited is sent for typing but not for setText, so writing back a cleaned number does not
    // start the change rules again.
    connect(e, &QLineEdit::textEdited, this, [this, Name](const QString &t) { m_form->setzeText(Name, t); });
    m_steuer.insert(Name, e);
    return e;
}

QWidget *frmVorlage::text(const QString &Name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(Name);
    // Unlike the number boxes, the free text boxes get the record text filter.
    nurCp1252Zeichen(e);
    connect(e, &QLineEdit::textEdited, this, [this, Name](const QString &t) { m_form->setzeText(Name, t); });
    m_steuer.insert(Name, e);
    return e;
}

// Makes colour box k. The index is the one the form uses, and it runs across the tabs: 0 and 1 for
// the two font frames, 2 to 4 for the links, 5 to 7 for the HTML menu.
QWidget *frmVorlage::farbe(int k, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(nr("PicFontColor", k));
    f->setFrameShape(QFrame::Box);
    f->setFixedSize(33, 17);
    // Needed for the colour to show: with it, the Window colour that zeige() gives the frame fills
    // the box.
    f->setAutoFillBackground(true);
    f->setCursor(Qt::PointingHandCursor);
    // The property carries the index for eventFilter() and also marks the widget as a colour box
    // for zeige().
    f->setProperty("farbfeld", k);
    f->installEventFilter(this);
    m_steuer.insert(f->objectName(), f);
    return f;
}

// Turns mouse releases on colour boxes into clicks, because a QFrame has no click signal; other
// events go on to QDialog.
bool frmVorlage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QVariant k = watched->property("farbfeld");
        // The test is for the property being there, not for its value: box 0 has the index 0 and
        // must still react.
        if (k.isValid()) {
            m_form->PicFontColor_Click(k.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVorlage::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms what was typed and closes nothing; Esc is "Abrechen".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Passed on to QDialog, the key could click the dialog's default button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Assembles the tabs and the button row. The tab order is part of the interface: waehleKarten()
// and its callers address cards by index, so a tab inserted between others shifts the numbers
// behind it.
void frmVorlage::baue()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(seiteHtml(), QStringLiteral("HTML"));
    SSTab1->addTab(seiteFonts(), QStringLiteral("Fonts"));
    SSTab1->addTab(seiteSpezial(), QStringLiteral("Spezialseiten"));
    SSTab1->addTab(seiteBearbeiten(), QStringLiteral("Bearbeiten"));
    SSTab1->addTab(seiteVorlagen(), QStringLiteral("Vorlagen"));
    SSTab1->addTab(seiteStart(), QStringLiteral("Start"));
    v->addWidget(SSTab1, 1);

    auto *h = new QHBoxLayout;
    cmdTotalOK = dialogKnopf(this, QStringLiteral("cmdTotalOK"), QStringLiteral("OK"), kKnopf);
    cmdOK = dialogKnopf(this, QStringLiteral("cmdOK"), QStringLiteral("Übernehmen"), kKnopf);
    cmdAbbrechen = dialogKnopf(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abrechen"), kKnopf);
    h->addStretch(1);
    h->addWidget(cmdTotalOK);
    h->addWidget(cmdOK);
    h->addWidget(cmdAbbrechen);
    h->addStretch(1);
    v->addLayout(h);
    connect(cmdTotalOK, &QAbstractButton::clicked, this, &frmVorlage::cmdTotalOK_Click);
    connect(cmdOK, &QAbstractButton::clicked, this, &frmVorlage::cmdOK_Click);
    connect(cmdAbbrechen, &QAbstractButton::clicked, this, &frmVorlage::cmdAbbrechen_Click);
    // Comes last because it switches SSTab1 and SSTab4, which must exist by now.
    waehleKarten(0, 0);
}

QWidget *frmVorlage::seiteHtml()
{
    // Created without a parent; addTab in baue() takes the page over. The same holds for the inner
    // cards, which go to SSTab2.
    SSTab2 = new QTabWidget;
    SSTab2->setObjectName(QStringLiteral("SSTab2"));

    auto *bezug = new QWidget;
    auto *b = new QVBoxLayout(bezug);
    b->addWidget(erklaerung(QStringLiteral("Ist der relative Bezug erlaubt, werden Bilder und andere Dateien, die in einem "
                                           "Unterverzeichnis liegen, nicht in das Verzeichnis des HTML Albums kopiert. Soll das "
                                           "HTML Album in sich geschlossen sein, etwa für eine CD oder das Internet, muss diese "
                                           "Option ausgeschaltet bleiben."),
                            bezug));
    b->addWidget(haken(QStringLiteral("chkNurDateienOhneRelBezug"), QStringLiteral("relativen Bezug erlauben"), bezug));
    // The base-path row stays hidden.
    auto *pfadZeile = new QWidget(bezug);
    // The row is hidden, but its controls are registered like the others, so the form's state
    // still reaches them; zeige() sets texts and enabling but not visibility.
    auto *pz = new QHBoxLayout(pfadZeile);
    auto *label3 = beschriftung(QStringLiteral("Ab folgendem Pfad erlauben (kein Pfad = im selben Laufwerk)"), pfadZeile);
    label3->setObjectName(QStringLiteral("Label3"));
    // A label matches none of the widget kinds in zeige(), so Enabled is all it can take over from
    // the form.
    m_steuer.insert(QStringLiteral("Label3"), label3);
    pz->addWidget(label3);
    pz->addWidget(text(QStringLiteral("txtRelPfad"), pfadZeile));
    auto *pfad = new GrafikButton(QStringLiteral("..."), pfadZeile);
    pfad->setObjectName(QStringLiteral("cmdPfadsuchen"));
    pfad->Tag = QStringLiteral("ichnicht");
    connect(pfad, &QAbstractButton::clicked, this, [this] { m_form->cmdPfadsuchen_Click(); });
    m_steuer.insert(QStringLiteral("cmdPfadsuchen"), pfad);
    pz->addWidget(pfad);
    pfadZeile->hide();
    b->addWidget(pfadZeile);
    b->addWidget(haken(QStringLiteral("chkVollbildImNeuemFenster"), QStringLiteral("Vollbild im neuen Fenster"), bezug));
    b->addWidget(erklaerung(QStringLiteral("Bilder, auf die ein Link zeigt, öffnen sich nach einem Doppelklick in einem neuen "
                                           "Browserfenster (nur im Internet Explorer)."),
                            bezug));
    b->addStretch(1);
    SSTab2->addTab(bezug, QStringLiteral("Bezug"));

    auto *bilder = new QWidget;
    auto *bi = new QVBoxLayout(bilder);
    bi->addWidget(erklaerung(QStringLiteral("Die Bilder werden auf die angezeigte Größe verkleinert und mit den HTML Dateien "
                                            "gespeichert. Der Link auf das Bild in voller Größe führt weiter zum unverkleinerten "
                                            "Quellbild, außer \"Link auf das verkleinerte Bild\" ist gewählt. Gilt nicht für "
                                            "Panoramen."),
                             bilder));
    bi->addWidget(haken(QStringLiteral("chkHTMLverkleinern"), QStringLiteral("Bilder verkleinern"), bilder));
    bi->addWidget(haken(QStringLiteral("chkLinkAufVerkleinertesBildHTML"), QStringLiteral("Link auf das verkleinerte Bild"), bilder));
    bi->addLayout(zeile(bilder, QStringLiteral("JPEG Qualität"), zahl(QStringLiteral("txtHTMLjpegQualitaet"), bilder), QStringLiteral("%")));
    bi->addStretch(1);
    SSTab2->addTab(bilder, QStringLiteral("Bilder"));

    auto *menue = new QWidget;
    auto *m = new QVBoxLayout(menue);
    m->addWidget(erklaerung(QStringLiteral("Jedes HTML Album erhält im linken Frame ein Menü in Baumform. Hier werden seine "
                                           "Farben eingestellt (die Farben der Links stehen unter \"Fonts\")."),
                            menue));
    auto *farben = new QGroupBox(QStringLiteral("Farben des Menüs (HTML)"), menue);
    auto *fg = new QGridLayout(farben);
    const QStringList labels = {QStringLiteral("Farbe für den Hintergrund: "), QStringLiteral("Farbe für den Text Normal: "),
                                QStringLiteral("Farbe für den Text Hover:")};
    // The colour index less 5 gives both label and row: 5 is the background in row 0, 7 the hover
    // text in row 2.
    for (int k = 5; k <= 7; ++k) {
        fg->addWidget(beschriftung(labels.at(k - 5), farben), k - 5, 0);
        fg->addWidget(farbe(k, farben), k - 5, 1);
    }
    // Column 2 is empty and takes the spare width, which keeps the colour boxes beside their
    // labels.
    fg->setColumnStretch(2, 1);
    m->addWidget(farben);
    m->addStretch(1);
    SSTab2->addTab(menue, QStringLiteral("Menü"));

    auto *mail = new QWidget;
    auto *ma = new QVBoxLayout(mail);
    ma->addWidget(erklaerung(QStringLiteral("Die Mail Variante erstellt ein platzsparendes HTML Album und packt es in ein Zip "
                                            "Archiv."),
                             mail));
    auto *kompression = new QGroupBox(QStringLiteral("Kompression"), mail);
    auto *ko = new QVBoxLayout(kompression);
    ko->addLayout(zeile(kompression, QStringLiteral("JPEG Qualität"), zahl(QStringLiteral("txtHTMLmailJpegQualitaet"), kompression),
                        QStringLiteral("%")));
    ma->addWidget(kompression);
    auto *email = new QGroupBox(QStringLiteral("E Mail"), mail);
    auto *em = new QVBoxLayout(email);
    em->addWidget(haken(QStringLiteral("chkStandardMailoeffnen"), QStringLiteral("Nach dem erstellen Standard Mail öffnen"), email));
    ma->addWidget(email);
    auto *zip = new QGroupBox(QStringLiteral("Parameter packen im Zip Format"), mail);
    auto *zi = new QVBoxLayout(zip);
    zi->addWidget(beschriftung(QStringLiteral("Folgende Dateiendungen nicht packen (getrennt durch \";\"):"), zip));
    zi->addWidget(text(QStringLiteral("txtHTMLMailDateiIgnorEnd"), zip));
    zi->addLayout(zeile(zip, QStringLiteral("Gilt nur für Dateien mit folgender Mindesgröße:"),
                        zahl(QStringLiteral("txtHTMLMailDateiIgnorSize"), zip), QStringLiteral("kByte")));
    ma->addWidget(zip);
    ma->addStretch(1);
    SSTab2->addTab(mail, QStringLiteral("HTML Mail"));
    return SSTab2;
}

// Builds the two font frames in one loop and the link colours below them. The frame number i is
// the i of the form's methods and the last digit of the control names: 0 for headings, 1 for
// normal text.
QWidget *frmVorlage::seiteFonts()
{
    auto *seite = new QWidget;
    auto *v = new QVBoxLayout(seite);
    v->setSpacing(2);
    const QStringList rahmen = {QStringLiteral("Überschriften"), QStringLiteral("Normaler Text")};
    for (int i = 0; i < 2; ++i) {
        auto *g = new QGroupBox(rahmen.at(i), seite);
        g->setObjectName(nr("frmUeberschriften", i));
        auto *gl = new QGridLayout(g);
        gl->setContentsMargins(6, 2, 6, 2);
        gl->setVerticalSpacing(1);
        auto *namen = new QComboBox(g);
        namen->setObjectName(nr("CmbFonts", i));
        namen->setFixedWidth(150);
        // activated is sent when the user picks an entry, not when the program changes the list,
        // so the refilling in zeige() stores no font. The lambda copies i and the pointer, as both
        // locals end with the loop pass.
        connect(namen, &QComboBox::activated, this, [this, i, namen](int) { m_form->waehleSchrift(i, namen->currentText()); });
        m_steuer.insert(namen->objectName(), namen);
        auto *groessen = new QComboBox(g);
        groessen->setObjectName(nr("CmbFontSize", i));
        groessen->setFixedWidth(52);
        connect(groessen, &QComboBox::activated, this, [this, i, groessen](int) { m_form->waehleGroesse(i, groessen->currentText()); });
        m_steuer.insert(groessen->objectName(), groessen);
        // Not entered in m_steuer, so zeige() does not touch this button and it stays enabled
        // whatever the form reports.
        auto *font = new GrafikButton(QStringLiteral("Font"), g);
        font->setObjectName(nr("cmdUeberschriftFont", i));
        font->Tag = QStringLiteral("ichnicht");
        font->setFixedSize(40, 22);
        connect(font, &QAbstractButton::clicked, this, [this, i] { m_form->cmdUeberschriftFont_Click(i); });
        auto *vorschau = new QLabel(QStringLiteral("Voransicht"), g);
        vorschau->setObjectName(nr("lblUeberschriftTest", i));
        vorschau->setFrameShape(QFrame::Box);
        vorschau->setAlignment(Qt::AlignCenter);
        vorschau->setFixedSize(120, 40);
        // The previews are kept apart from m_steuer because their state is a Schriftvorschau;
        // zeige() finds them by the digit at the end of the name.
        m_vorschau[std::size_t(i)] = vorschau;
        gl->addWidget(namen, 0, 0);
        gl->addWidget(groessen, 0, 1);
        gl->addWidget(font, 0, 2);
        gl->addWidget(farbe(i, g), 0, 3);
        // Spans both rows, so the preview stands beside the lists as well as the style boxes.
        gl->addWidget(vorschau, 0, 4, 2, 1);
        auto *stile = new QHBoxLayout;
        stile->addWidget(haken(nr("ChkFett", i), QStringLiteral("Fett"), g));
        stile->addWidget(haken(nr("ChkKursiv", i), QStringLiteral("Kursiv"), g));
        stile->addWidget(haken(nr("chkUnterstrichen", i), QStringLiteral("Unterstrichen"), g));
        gl->addLayout(stile, 1, 0, 1, 4);
        v->addWidget(g);
    }
    auto *link = new QGroupBox(QStringLiteral("Text mit Link"), seite);
    auto *lg = new QGridLayout(link);
    lg->setContentsMargins(6, 2, 6, 2);
    lg->setVerticalSpacing(1);
    lg->addWidget(haken(QStringLiteral("ChkLinkformatAktiv"), QStringLiteral("Aktivieren"), link), 0, 0);
    const QStringList labels = {QStringLiteral("Farbe für Verweise zu noch nicht besuchten Dateien: "),
                                QStringLiteral("Farbe für Verweise zu bereits besuchten Dateien: "),
                                QStringLiteral("Farbe für Verweise, die der Anwender gerade anklickt:")};
    // Row 0 holds the check box, so colour k stands in row k - 1 and takes label k - 2: k = 2
    // gives row 1 and the first label.
    for (int k = 2; k <= 4; ++k) {
        lg->addWidget(beschriftung(labels.at(k - 2), link), k - 1, 0);
        lg->addWidget(farbe(k, link), k - 1, 1);
    }
    lg->setColumnStretch(2, 1);
    v->addWidget(link);
    v->addStretch(1);
    return seite;
}

QWidget *frmVorlage::seiteSpezial()
{
    SSTab3 = new QTabWidget;
    SSTab3->setObjectName(QStringLiteral("SSTab3"));
    auto *index = new QWidget;
    auto *iv = new QVBoxLayout(index);
    auto *groesse = new QGroupBox(QStringLiteral("Größe Thumbnail"), index);
    auto *gv = new QVBoxLayout(groesse);
    gv->addLayout(zeile(groesse, QStringLiteral("Höhe"), zahl(QStringLiteral("txtBildindexHoehe"), groesse), QStringLiteral("Pixel")));
    gv->addLayout(zeile(groesse, QStringLiteral("Breite"), zahl(QStringLiteral("txtBildindexBreite"), groesse), QStringLiteral("Pxel")));
    iv->addWidget(groesse);
    auto *anordnung = new QGroupBox(QStringLiteral("Anordnung"), index);
    auto *av = new QVBoxLayout(anordnung);
    av->addLayout(zeile(anordnung, QStringLiteral("Spalten"), zahl(QStringLiteral("txtBildIndexSpalten"), anordnung)));
    iv->addWidget(anordnung);
    auto *jpeg = new QGroupBox(QStringLiteral("JPEG Qualität"), index);
    auto *jv = new QVBoxLayout(jpeg);
    // The empty label still takes its 70 pixels, so this box lines up with those in the groups
    // above.
    jv->addLayout(zeile(jpeg, QString(), zahl(QStringLiteral("txtBildindexJpegQualitaet"), jpeg), QStringLiteral("%")));
    iv->addWidget(jpeg);
    iv->addStretch(1);
    SSTab3->addTab(index, QStringLiteral("Bildindex"));
    // These cards have no controls, but they take the indexes 1 to 3 that a caller of
    // waehleKarten() can name.
    for (const QString &t : {QStringLiteral("Suchseite"), QStringLiteral("Inhalt"), QStringLiteral("Umsclag")}) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->addWidget(beschriftung(QStringLiteral("Derzeit keine Optionen"), w));
        l->addStretch(1);
        SSTab3->addTab(w, t);
    }
    return SSTab3;
}

// Builds the four inner cards of the tab. Index 0, the placing of many pictures, is the card shown
// when no particular one is asked for.
QWidget *frmVorlage::seiteBearbeiten()
{
    SSTab4 = new QTabWidget;
    SSTab4->setObjectName(QStringLiteral("SSTab4"));

    auto *viele = new QWidget;
    auto *vg = new QGridLayout(viele);
    vg->setVerticalSpacing(2);
    vg->addWidget(erklaerung(QStringLiteral("Insbesondere per Drag and Drop lassen sich viele Bilder auf einmal einfügen. Geben Sie "
                                            "hier die Parameter, wie die Bilder am Anfang positioniert werden, ein."),
                             viele),
                  0, 0, 1, 2);
    auto *groesse = new QGroupBox(QStringLiteral("Bildgröße"), viele);
    auto *gv = new QVBoxLayout(groesse);
    gv->setSpacing(1);
    gv->addLayout(zeile(groesse, QStringLiteral("Höhe"), zahl(QStringLiteral("txtBildereinfuegenBildHoehe"), groesse), QStringLiteral("Pixel")));
    gv->addLayout(zeile(groesse, QStringLiteral("Breite"), zahl(QStringLiteral("txtBildereinfuegenBildBreite"), groesse), QStringLiteral("Pixel")));
    gv->addWidget(haken(QStringLiteral("chkOriginalgroesse"), QStringLiteral("Originalgröße"), groesse));
    gv->addWidget(haken(QStringLiteral("chkSeitenverhaeltnis"), QStringLiteral("Seitenverhältnis"), groesse));
    vg->addWidget(groesse, 1, 0);
    auto *abstaende = new QGroupBox(QStringLiteral("Abstände"), viele);
    auto *av = new QVBoxLayout(abstaende);
    av->setSpacing(1);
    av->addLayout(zeile(abstaende, QStringLiteral("Waagerecht"), zahl(QStringLiteral("txtBildereinfuegenAbstandX"), abstaende), QStringLiteral("Pixel")));
    av->addLayout(zeile(abstaende, QStringLiteral("Senkrecht"), zahl(QStringLiteral("txtBildereinfuegenAbstandY"), abstaende), QStringLiteral("Pixel")));
    av->addStretch(1);
    vg->addWidget(abstaende, 1, 1);
    auto *anordnen = new QGroupBox(QStringLiteral("Anordnen"), viele);
    auto *ag = new QGridLayout(anordnen);
    ag->setVerticalSpacing(1);
    // The three option buttons of this frame form a group only through the form's rules; Qt does
    // not tie them together, since option() turns auto-exclusion off.
    ag->addWidget(option(QStringLiteral("optBilderEinfuegenInReihen"), QStringLiteral("Spalten"), anordnen), 0, 0);
    ag->addWidget(zahl(QStringLiteral("txtBildereinfuegenReihen"), anordnen), 0, 1);
    ag->addWidget(option(QStringLiteral("optBilderEinfuegenMaxBreite"), QStringLiteral("Breite Max"), anordnen), 1, 0);
    ag->addWidget(zahl(QStringLiteral("txtBildereinfuegenMaxBreite"), anordnen), 1, 1);
    ag->addWidget(beschriftung(QStringLiteral("Pixel"), anordnen), 1, 2);
    ag->addWidget(option(QStringLiteral("optBilderEinfuegenWieAnsicht"), QStringLiteral("Wie Ansicht"), anordnen), 2, 0);
    ag->setColumnStretch(3, 1);
    vg->addWidget(anordnen, 2, 0);
    auto *unterschrift = new QGroupBox(QStringLiteral("Unterschrift"), viele);
    auto *uv = new QVBoxLayout(unterschrift);
    uv->addWidget(haken(QStringLiteral("chkBildereinfuegenNameunten"), QStringLiteral("Name des Bildes unten"), unterschrift));
    uv->addStretch(1);
    vg->addWidget(unterschrift, 2, 1);
    SSTab4->addTab(viele, QStringLiteral("Viele Bilder einfügen"));

    auto *groesseAendern = new QWidget;
    auto *ga = new QVBoxLayout(groesseAendern);
    ga->addWidget(haken(QStringLiteral("chkLiveMove"), QStringLiteral("LiveMove"), groesseAendern));
    ga->addWidget(erklaerung(QStringLiteral("Die Elemente folgen beim Verändern der Größe der Maus. Nur für schnelle Systeme "
                                            "empfohlen."),
                             groesseAendern));
    ga->addWidget(haken(QStringLiteral("chkLadenVerkleinert"), QStringLiteral("Bilder verkleinern"), groesseAendern));
    ga->addWidget(erklaerung(QStringLiteral("Viele große Bilder auf einer Seite verbrauchen die Systemressourcen. Mit dieser "
                                            "Option werden die Bilder vor dem Laden auf die angezeigte Größe verkleinert."),
                             groesseAendern));
    ga->addStretch(1);
    SSTab4->addTab(groesseAendern, QStringLiteral("Größe ändern"));

    auto *raster = new QWidget;
    auto *rv = new QVBoxLayout(raster);
    rv->addLayout(zeile(raster, QStringLiteral("Breite"), zahl(QStringLiteral("txtGridBreite"), raster), QStringLiteral("Pixel")));
    rv->addLayout(zeile(raster, QStringLiteral("Höhe"), zahl(QStringLiteral("txtGridHoehe"), raster), QStringLiteral("Pixel")));
    rv->addWidget(haken(QStringLiteral("chkGridShow"), QStringLiteral("Raster anzeigen"), raster));
    rv->addWidget(haken(QStringLiteral("chkGridUse"), QStringLiteral("Raster verwenden"), raster));
    rv->addStretch(1);
    SSTab4->addTab(raster, QStringLiteral("Raster"));

    auto *sprache = new QWidget;
    auto *sv = new QGridLayout(sprache);
    // The flags are plain pictures without a connection; only the option buttons beside them react
    // to a click.
    const std::array<QLabel *, 2> flaggen = {new QLabel(sprache), new QLabel(sprache)};
    flaggen[0]->setPixmap(flagge(false));
    flaggen[1]->setPixmap(flagge(true));
    sv->addWidget(flaggen[0], 0, 0);
    // The name is a key shared with the form, so its spelling must be changed in both places or
    // not at all.
    sv->addWidget(option(QStringLiteral("optLaguageGerman"), QStringLiteral("German"), sprache), 0, 1);
    sv->addWidget(flaggen[1], 1, 0);
    sv->addWidget(option(QStringLiteral("optLanguageEnglish"), QStringLiteral("English"), sprache), 1, 1);
    sv->setColumnStretch(1, 1);
    sv->setRowStretch(2, 1);
    SSTab4->addTab(sprache, QStringLiteral("Sprache"));
    return SSTab4;
}

QWidget *frmVorlage::seiteVorlagen()
{
    auto *seite = new QWidget;
    auto *g = new QGridLayout(seite);
    cmdNeuerStandard = dialogKnopf(seite, QStringLiteral("cmdNeuerStandard"),
                                   QStringLiteral("Speichern als neuen Standard"), kKnopf);
    cmdNeueVorlage = dialogKnopf(seite, QStringLiteral("cmdNeueVorlage"), QStringLiteral("Speichern als neue Vorlage"),
                                 kKnopf);
    cmdVorlageLaden = dialogKnopf(seite, QStringLiteral("cmdVorlageLaden"), QStringLiteral("Vorlage laden"), kKnopf);
    // As wide as the longest caption on the drawn face (bold, at the faces' size) needs.
    QFont gesicht = cmdNeuerStandard->font();
    gesicht.setPointSizeF(dialogSchrift(8.25, true).pointSizeF());
    gesicht.setBold(true);
    // 180 is the least width. Each caption asks for its text width plus 24: 150 pixels give 174
    // and change nothing, 170 give 194, and all three buttons take the widest result.
    int breite = 180;
    for (GrafikButton *b : {cmdNeuerStandard, cmdNeueVorlage, cmdVorlageLaden})
        breite = std::max(breite, QFontMetrics(gesicht).horizontalAdvance(b->text()) + 24);
    for (GrafikButton *b : {cmdNeuerStandard, cmdNeueVorlage, cmdVorlageLaden})
        b->setFixedSize(breite, 27);
    g->addWidget(cmdNeuerStandard, 0, 0);
    g->addWidget(erklaerung(QStringLiteral("Die Einstellungen, Vorlagen und Formate dieses Albums werden die Vorlage jedes neuen "
                                           "Albums."),
                            seite),
                 0, 1);
    g->addWidget(cmdNeueVorlage, 1, 0);
    g->addWidget(erklaerung(QStringLiteral("Das Album wird mit einer Vorschau als Vorlage in den Vorlagenkatalog gespeichert."), seite),
                 1, 1);
    g->addWidget(cmdVorlageLaden, 2, 0);
    g->addWidget(erklaerung(QStringLiteral("Eine Vorlage aus dem Katalog wird gewählt; ihre Seitenvorlage, Umschlagvorlage und "
                                           "Textformate gehen in das Album über."),
                            seite),
                 2, 1);
    g->setRowStretch(3, 1);
    // Only with the template catalogue installed.
    const Vorlagenoperationen vorlagen = vorlagenoperationen();
    // An empty function counts as false and greys its button. This is read once while the page is
    // built: an operation installed later enables nothing in a window already open. The click
    // handlers fetch the operations again for themselves.
    cmdNeuerStandard->setEnabled(bool(vorlagen.SpeichereAlsStandard));
    cmdNeueVorlage->setEnabled(bool(vorlagen.SpeichereVorlage));
    cmdVorlageLaden->setEnabled(bool(vorlagen.LadeAlbumvorlage));
    connect(cmdNeuerStandard, &QAbstractButton::clicked, this, &frmVorlage::cmdNeuerStandard_Click);
    connect(cmdNeueVorlage, &QAbstractButton::clicked, this, &frmVorlage::cmdNeueVorlage_Click);
    connect(cmdVorlageLaden, &QAbstractButton::clicked, this, &frmVorlage::cmdVorlageLaden_Click);
    return seite;
}

QWidget *frmVorlage::seiteStart()
{
    auto *seite = new QWidget;
    auto *v = new QVBoxLayout(seite);
    v->addWidget(haken(QStringLiteral("chkStartFensterNichtMehr"),
                       QStringLiteral("Startfenster zur Auswahl der Aktivitäten nicht anzeigen"), seite));
    v->addSpacing(12);
    v->addWidget(erklaerung(QStringLiteral("Das Bearbeiten vieler großer Bilder braucht viel freien Speicher."), seite));
    v->addWidget(haken(QStringLiteral("chkMemoryBeimStart"), QStringLiteral("Speicher beim Start optimeren"), seite));
    cmdSpeicherOptimieren = dialogKnopf(seite, QStringLiteral("cmdSpeicherOptimieren"),
                                        QStringLiteral("Speicher jetzt optimieren"), kKnopf);
    // Replaces the common button size with a wider one for this longer caption.
    cmdSpeicherOptimieren->setFixedSize(180, 27);
    // Goes to the form at once and does not wait for the apply step.
    connect(cmdSpeicherOptimieren, &QAbstractButton::clicked, this, [this] { m_form->cmdSpeicherOptimieren_Click(); });
    v->addWidget(cmdSpeicherOptimieren);
    v->addStretch(1);
    return seite;
}

// Writes the form's state for one name into its widget. The apply button and the previews are not
// in m_steuer and are handled first by name; the rest is looked up there, and a name without a
// widget is ignored.
void frmVorlage::zeige(const QString &Name)
{
    if (Name == QLatin1String("cmdOK")) {
        if (cmdOK)
            cmdOK->setEnabled(m_form->UebernehmenEnabled());
        return;
    }
    if (Name.startsWith(QLatin1String("lblUeberschriftTest"))) {
        // The index is the last digit: "lblUeberschriftTest1" gives 1. One digit is enough for the
        // two previews.
        const int i = Name.right(1).toInt();
        QLabel *l = m_vorschau[std::size_t(i)];
        if (!l)
            return;
        const Schriftvorschau &v = m_form->Vorschau[std::size_t(i)];
        QFont f = fontForName(v.Name);
        // A point size must be above zero; otherwise the size that came with the font stays.
        if (v.Groesse > 0)
            f.setPointSizeF(v.Groesse);
        f.setBold(v.Fett);
        f.setItalic(v.Kursiv);
        f.setUnderline(v.Unterstrichen);
        l->setFont(f);
        faerbe(l, QPalette::WindowText, bgrFarbe(v.Farbe));
        return;
    }
    QWidget *w = m_steuer.value(Name);
    if (!w)
        return;
    const Optionssteuerung &s = m_form->steuerung(Name);
    // Stops the feedback: setChecked would send toggled, which would carry the value just shown
    // back into the form in the middle of its own change.
    const QSignalBlocker sperre(w);
    w->setEnabled(s.Enabled);
    // Tests for checkable because ordinary push buttons share the base class; they take Enabled
    // and nothing more.
    if (auto *c = qobject_cast<QAbstractButton *>(w); c && c->isCheckable()) {
        c->setChecked(s.An);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // setText puts the cursor at the end. Rewriting an equal text while the user types in the
        // middle of it would throw the cursor out of place.
        if (e->text() != s.Text)
            e->setText(s.Text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // The entries are compared first because a refill empties the list; when they are equal,
        // only the selection is set.
        QStringList jetzt;
        for (int i = 0; i < c->count(); ++i)
            jetzt << c->itemText(i);
        if (jetzt != s.Liste) {
            c->clear();
            c->addItems(s.Liste);
        }
        // The match is exact, including case. A text the list lacks gives -1, and the box then
        // shows no selection.
        c->setCurrentIndex(c->findText(s.Text, Qt::MatchExactly));
    } else if (w->property("farbfeld").isValid()) {
        faerbe(w, QPalette::Window, bgrFarbe(s.Farbe));
    }
}

// Shows a card by outer and inner index. The pair 0, 0 means no particular wish and opens
// Bearbeiten with its first card; 3, 2 opens Raster, and 0, 1 opens HTML with Bilder. For tabs
// without inner cards the second number is ignored.
void frmVorlage::waehleKarten(int Registerkarte, int Unterkarte)
{
    if (Registerkarte == 0 && Unterkarte == 0) {
        SSTab1->setCurrentIndex(3);
        SSTab4->setCurrentIndex(0);
        return;
    }
    SSTab1->setCurrentIndex(Registerkarte);
    QTabWidget *innen = Registerkarte == 0 ? SSTab2 : Registerkarte == 2 ? SSTab3 : Registerkarte == 3 ? SSTab4 : nullptr;
    if (innen)
        innen->setCurrentIndex(Unterkarte);
}

void frmVorlage::Timer1_Timer()
{
    // The timer is single-shot anyway; the stop matters when this is called directly before it has
    // fired, since a second fill could then overwrite what the user has entered.
    Timer1->stop();
    ++m_fuellungen;
    m_form->fuelle();
}

// Applies and leaves the window open, so the user can go on changing options.
void frmVorlage::cmdOK_Click()
{
    m_form->uebernehmen();
}

void frmVorlage::cmdTotalOK_Click()
{
    // Must come before accept(), which closes the window and with it ends the life of the form.
    m_form->uebernehmen();
    accept();
}

void frmVorlage::cmdAbbrechen_Click()
{
    // Closes without the apply step, so what was changed only in the form is lost with it.
    reject();
}

void frmVorlage::cmdNeuerStandard_Click()
{
    // Applied first, so that the standard template takes in what the dialog shows. The window
    // stays open.
    m_form->uebernehmen();
    if (const auto alsStandard = vorlagenoperationen().SpeichereAlsStandard)
        alsStandard();
}

void frmVorlage::cmdNeueVorlage_Click()
{
    // Held as a local copy, so the call after reject() needs nothing from the window. No apply
    // step runs here: changes not yet applied are dropped and do not reach the album before it is
    // saved as a template.
    const auto speichere = vorlagenoperationen().SpeichereVorlage;
    reject();
    if (speichere)
        speichere();
}

void frmVorlage::cmdVorlageLaden_Click()
{
    // Fetched before closing, as in cmdNeueVorlage_Click; after reject() only this copy and free
    // functions are used, because the window is on its way to deletion.
    const auto lade = vorlagenoperationen().LadeAlbumvorlage;
    reject();
    // The closed window leaves the screen before the template is chosen.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Runs even when no template operation is installed, and before a chosen template goes into
    // the album.
    beendeSpielmodus();
    if (lade)
        lade(QString());
}

frmVorlage *offenesOptionenfenster()
{
    // Gives null when no window exists. A window already closed but not yet deleted is still
    // returned, since visibility is not tested here.
    return g_fenster;
}

void zeigeOptionenfenster(int Registerkarte, int Unterkarte, bool Modal)
{
    // Visibility counts too: a closed window waiting for its deletion must not be reused, so a new
    // one is made. For a window already visible Modal has no effect.
    if (frmVorlage *w = g_fenster; w && w->isVisible()) {
        // With 0, 0 the open window keeps the card the user is on, while a new window would go to
        // Bearbeiten.
        if (Registerkarte != 0 || Unterkarte != 0)
            w->waehleKarten(Registerkarte, Unterkarte);
        w->raise();
        w->activateWindow();
        return;
    }
    // Null when no window of the program is active; the dialog then has no parent.
    QWidget *besitzer = QApplication::activeWindow();
    auto *w = new frmVorlage(besitzer);
    // Hands the lifetime to the window itself; nothing here deletes it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    g_fenster = w;
    w->waehleKarten(Registerkarte, Unterkarte);
    if (Modal) {
        // exec() honours the delete flag by destroying the dialog before it returns, so w must not
        // be used after this call.
        w->exec();
        return;
    }
    w->setModal(false);
    // show() returns at once, so the caller goes on while the window is open and the fill follows
    // from the event loop.
    w->show();
    w->raise();
    w->activateWindow();
}
