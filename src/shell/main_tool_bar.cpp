/*
 * Builds the bar's 25 numbered actions from one table and keeps the font name, size and colour
 * that it shows. What the user does leaves as signals (buttonClicked, fontChosen, fontSizeChosen),
 * while the setters called by the program change the display without raising them, so showing a
 * text's format does not apply it again. The name to store is held in m_schriftname apart from the
 * family visible in the box, because a substitute family may be the one that draws it. The size
 * box is empty until fillFontSizes has run.
 */
#include "shell/main_tool_bar.h"

#include "base/data_pictures.h"
#include "base/font_names.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace {

QIcon bild(const char *name)
{
    return QIcon(QPixmap::fromImage(Fensterbild(QString::fromLatin1(name))));
}

} // namespace

MainToolBar::MainToolBar(QWidget *parent)
    : QToolBar(QStringLiteral("Toolbar1"), parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    // Keeps the main window's own context menu, which could hide the bar, from opening over it.
    setContextMenuPolicy(Qt::PreventContextMenu);

    // The two null tests below decide the kind of a row: no beschreibung makes a separator, a
    // beschreibung without tipp makes the font boxes, anything else a button. An empty tipp is not
    // a null one, so "Redo" is an ordinary button.
    struct Knopf {
        const char *beschreibung; // nullptr: separator
        const char *tipp;
        const char *bildname;
        bool schalter;
    };
    // A row's position is its button number, counted from 1 with the separators: "Cut" is 6,
    // "Bold" 14, "Color" 19. A row inserted in the middle shifts the numbers used below and in the
    // main window.
    const Knopf knoepfe[] = {
        {"Neu Seite", "Neue Seite", "NeuSeite", false},
        {nullptr, nullptr, nullptr, false},
        {"Open Album", "Album Öffnen", "OpenAlbum", false},
        {"Save Album", "Album Speichern", "SaveAlbum", false},
        {nullptr, nullptr, nullptr, false},
        {"Cut", "Ausschneiden", "Cut", false},
        {"copy", "Kopieren", "Copy", false},
        {"Paste", "Einfügen", "Paste", false},
        {"delete", "Löschen", "Delete", false},
        {nullptr, nullptr, nullptr, false},
        {"Undo", "Rückgängig", "Undo", false},
        {"Redo", "", "Redo", false},
        {nullptr, nullptr, nullptr, false},
        {"Bold", "Fett", "Bold", true},
        {"Italic", "Kursiv", "Italic", true},
        {"Underline", "Unterstrichen", "Underline", true},
        {nullptr, nullptr, nullptr, false},
        {"", nullptr, nullptr, false}, // 18: the font boxes
        {"Color", "", "Color", false},
        {nullptr, nullptr, nullptr, false},
        {"Play", "Simulation Starten", "Play", false},
        {"Stop", "Simulation beenden", "Stop", false},
        {nullptr, nullptr, nullptr, false},
        {"expl", "MirvMirvo Explorer", "Expl", false},
        {"Wizzard", "Wizzard", "Wizzard", false},
    };
    // Slot 0 of m_buttons stays null, so the array has 26 places for 25 buttons.
    int index = 1;
    for (const Knopf &k : knoepfe) {
        QAction *a = nullptr;
        if (!k.beschreibung) {
            a = addSeparator();
        } else if (!k.tipp) {
            // The placeholder under the font boxes.
            auto *platz = new QWidget(this);
            platz->setObjectName(QStringLiteral("Platzhalter"));
            auto *zeile = new QHBoxLayout(platz);
            zeile->setContentsMargins(0, 0, 0, 0);
            zeile->setSpacing(2);
            CmbFonts = new QFontComboBox(platz);
            CmbFonts->setObjectName(QStringLiteral("CmbFonts"));
            CmbFonts->setEditable(false);
            CmbFonts->setFixedWidth(184);
            CmbFonts->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::NonScalableFonts);
            CmbFontSize = new QComboBox(platz);
            CmbFontSize->setObjectName(QStringLiteral("CmbFontSize"));
            CmbFontSize->setEditable(true);
            // A typed size must not become a new entry of the list.
            CmbFontSize->setInsertPolicy(QComboBox::NoInsert);
            CmbFontSize->setFixedWidth(51);
            zeile->addWidget(CmbFonts);
            zeile->addWidget(CmbFontSize);
            a = addWidget(platz);
            // The activated signal comes from the user's choice and not from setCurrentIndex, so
            // chooseFont does not end up here. The name is updated before fontChosen goes out, so
            // a receiver that reads fontName gets the new one.
            connect(CmbFonts, &QComboBox::activated, this, [this] {
                // Picking the family that already stands in for the name keeps the name.
                if (isOtherFont(m_schriftname, CmbFonts->currentText()))
                    m_schriftname = CmbFonts->currentText();
                Q_EMIT fontChosen();
            });
            // Only a size chosen from the list applies; a typed one waits for the next choice.
            CmbFontSize->lineEdit()->installEventFilter(this);
            // Return on a typed size that is in the list also raises activated; the mark set in
            // eventFilter tells that case from a real choice.
            connect(CmbFontSize, &QComboBox::activated, this, [this] {
                if (!m_groesseGetippt)
                    Q_EMIT fontSizeChosen();
                m_groesseGetippt = false;
            });
        } else {
            a = addAction(bild(k.bildname), QString());
            a->setToolTip(QString::fromUtf8(k.tipp));
            a->setCheckable(k.schalter);
            // The triggered signal is not raised by setChecked, so showFormat can set the check
            // buttons without reporting a click.
            connect(a, &QAction::triggered, this, [this, a] { Q_EMIT buttonClicked(a); });
        }
        // The Description identifies a button independently of its tooltip; description() reads it
        // back.
        a->setProperty("Description", k.beschreibung ? QString::fromUtf8(k.beschreibung) : QString());
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        m_buttons[std::size_t(index)] = a;
        ++index;
    }
    // Editing buttons wait for a selection, a copy or an undo step; Stop for play mode.
    for (int i : {6, 7, 8, 9, 11, 12, 22})
        Button(i)->setEnabled(false);

    // The strip under the colour button's picture shows the text colour.
    if (QWidget *farbknopf = widgetForAction(Button(19))) {
        // The strip is a child of the button's widget and lets mouse events through, so a click on
        // it still reaches the button.
        PicFontColor = new QFrame(farbknopf);
        PicFontColor->setObjectName(QStringLiteral("PicFontColor"));
        PicFontColor->setAttribute(Qt::WA_TransparentForMouseEvents);
        PicFontColor->setAutoFillBackground(true);
        // Its own role: a tool button's children would fill with the button colour.
        PicFontColor->setBackgroundRole(QPalette::Window);
        // Centres a strip 18 wide and 4 high: with a size hint 24 wide it begins at x = (24 - 18)
        // / 2 = 3.
        PicFontColor->setGeometry((farbknopf->sizeHint().width() - 18) / 2, 16, 18, 4);
    }
    // Starts with black and needs the strip to exist already, or only the number would be stored.
    setFontColour(0);
}

// Numbers outside 1 to 25 give null, so 0 and 26 are harmless to ask for.
QAction *MainToolBar::Button(int Index) const
{
    if (Index < 1 || Index > 25)
        return nullptr;
    return m_buttons[std::size_t(Index)];
}

QString MainToolBar::description(const QAction *Button)
{
    return Button ? Button->property("Description").toString() : QString();
}

// Red sits in the lowest byte: 0x0000FF gives red 255 and 0xFF0000 gives blue 255. The number is
// kept unchanged for fontColour even when there is no strip to paint.
void MainToolBar::setFontColour(qint32 Farbe)
{
    m_schriftfarbe = Farbe;
    if (PicFontColor) {
        QPalette pal = PicFontColor->palette();
        pal.setColor(QPalette::Window, QColor(Farbe & 0xFF, (Farbe >> 8) & 0xFF, (Farbe >> 16) & 0xFF));
        PicFontColor->setPalette(pal);
    }
}

// Differs from chooseFont when the list lacks the family: the name is kept all the same and the
// box goes blank, so fontName still gives the text's own font name.
void MainToolBar::selectFont(const QString &Name)
{
    if (!chooseFont(Name)) {
        m_schriftname = Name;
        CmbFonts->setCurrentIndex(-1);
    }
}

QString MainToolBar::fontName() const
{
    return m_schriftname;
}

bool MainToolBar::chooseFont(const QString &Name)
{
    // The font box lists the installed families in alphabetical order; a record's name shows the
    // one that draws it.
    const QString familie = fontFamilyInUse(Name);
    // The comparison ignores case. An empty family is not looked up at all and counts as not
    // found.
    const int i = familie.isEmpty() ? -1 : CmbFonts->findText(familie, Qt::MatchFixedString);
    if (i < 0)
        return false;
    // Stores the requested name and not the family shown, so a text keeps its recorded font
    // although a substitute draws it.
    m_schriftname = Name;
    CmbFonts->setCurrentIndex(i);
    return true;
}

// Gives the text of the edit field, which can be something typed that is in no list entry or is no
// number.
QString MainToolBar::fontSize() const
{
    return CmbFontSize->currentText();
}

void MainToolBar::setFontSize(const QString &Text)
{
    CmbFontSize->setEditText(Text);
}

void MainToolBar::fillFontSizes()
{
    CmbFontSize->clear();
    for (int g : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        CmbFontSize->addItem(QString::number(g));
    // Has to follow the filling: the first entry added to an empty box becomes the current one and
    // would leave "8" in the field.
    CmbFontSize->setEditText(QStringLiteral("10"));
}

// Passes through the setters above, so none of the chosen signals is raised. A font missing from
// the list leaves the family box blank but its name stored.
void MainToolBar::showFormat(const SchriftFormat &Format)
{
    selectFont(Format.Name);
    setFontSize(QString::number(Format.Groesse));
    setFontColour(Format.Farbe);
    const std::pair<int, qint16> schalter[] = {{14, Format.Fett}, {15, Format.Kursiv}, {16, Format.Unterstrichen}};
    for (const auto &[b, an] : schalter)
        if (QAction *a = Button(b))
            a->setChecked(an != 0);
}

// Only watches the keys of the size field; the event goes on to the base class, so the box still
// handles Return itself.
bool MainToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (CmbFontSize && watched == CmbFontSize->lineEdit() && event->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent *>(event)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            // The box reports a typed size that matches an entry as chosen while it handles
            // this key; a size it does not know reports nothing, so the mark ends with the key.
            m_groesseGetippt = true;
            // The zero timer runs once the key has been handled. Typing 12 and Return raises
            // activated, which the mark silences; typing 13 raises nothing, and without the timer
            // the mark would swallow the next real choice from the list.
            QTimer::singleShot(0, this, [this] { m_groesseGetippt = false; });
        }
    }
    return QToolBar::eventFilter(watched, event);
}

QStringList MainToolBar::fontNames() const
{
    QStringList namen;
    if (!CmbFonts)
        return namen;
    namen.reserve(CmbFonts->count());
    for (int i = 0; i < CmbFonts->count(); ++i)
        namen << CmbFonts->itemText(i);
    return namen;
}
