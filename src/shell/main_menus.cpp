// The main window's menus, its tool bar with the font boxes, the menu language and the commands.

#include "shell/main_window.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/recent_albums.h"
#include "browser/picture_browser.h"
#include "editing/tool_window.h"
#include "base/data_pictures.h"
#include "options/wizard_window.h"
#include "pagewindow/play_mode.h"
#include "shell/about_box.h"
#include "shell/common_dialogs.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/program_options.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

namespace {

QIcon bild(const char *name)
{
    return QIcon(QPixmap::fromImage(Fensterbild(QString::fromLatin1(name))));
}

QAction *eintrag(QMenu *menue, const char *name, const QString &caption)
{
    QAction *a = menue->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QMenu *menue(QMenuBar *leiste, const char *name, const QString &caption)
{
    QMenu *m = leiste->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

} // namespace

void frmMDI::baueMenues()
{
    QMenuBar *leiste = menuBar();
    mnuFile = menue(leiste, "mnuFile", QStringLiteral("&Datei"));
    mnuNeuAlbum = eintrag(mnuFile, "mnuNeuAlbum", QStringLiteral("Neues &Album"));
    mnuOeffneAlbum = eintrag(mnuFile, "mnuOeffneAlbum", QStringLiteral("Albu&m öffnen"));
    mnuSpeicherAlbum = eintrag(mnuFile, "mnuSpeicherAlbum", QStringLiteral("Album &Speichern"));
    mnuSpeichernUnterAlbum = eintrag(mnuFile, "mnuSpeichernUnterAlbum", QStringLiteral("Album Speichern &unter..."));
    mnuSpezial = eintrag(mnuFile, "mnuSpezial", QStringLiteral("&Spezial"));
    mnuSpezial->setVisible(false);
    mnuSeperator1 = mnuFile->addSeparator();
    mnuSeperator1->setObjectName(QStringLiteral("mnuSeperator1"));
    mnuFExit = eintrag(mnuFile, "mnuFExit", QStringLiteral("&Beenden"));
    for (int i = 0; i <= 10; ++i) {
        QAction *a = i == 0 ? mnuFile->addSeparator() : mnuFile->addAction(QStringLiteral("RecentFile%1").arg(i));
        a->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i));
        a->setVisible(false);
        if (i > 0)
            connect(a, &QAction::triggered, this, [this, i] { mnuRecentFile_Click(i); });
        mnuRecentFile[std::size_t(i)] = a;
    }

    mnuAlbum = menue(leiste, "mnuAlbum", QStringLiteral("Al&bum"));
    mnuFNew = eintrag(mnuAlbum, "mnuFNew", QStringLiteral("&Neue Seite Hinzufügen"));
    mnuFNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFOpen = eintrag(mnuAlbum, "mnuFOpen", QStringLiteral("Vorh. Seite Hinzu&fügen"));

    mnuAnsicht = menue(leiste, "mnuAnsicht", QStringLiteral("&Ansicht"));
    mnuWerkzeug = eintrag(mnuAnsicht, "mnuWerkzeug", QStringLiteral("&Werkzeug"));
    mnuAlbumExplorer = eintrag(mnuAnsicht, "mnuAlbumExplorer", QStringLiteral("&Album Explorer"));
    mnuMirvoMirvoExplorer = eintrag(mnuAnsicht, "mnuMirvoMirvoExplorer", QStringLiteral("&MirvoMirvo Explorer"));

    mnuExtras = menue(leiste, "mnuExtras", QStringLiteral("E&xtras"));
    mnuWizzard = eintrag(mnuExtras, "mnuWizzard", QStringLiteral("&Wizzard ..."));
    mnuGenerieren = eintrag(mnuExtras, "mnuGenerieren", QStringLiteral("Spezial&seiten generieren"));
    mnuHTMLGenerieren = eintrag(mnuExtras, "mnuHTMLGenerieren", QStringLiteral("&HTMLAlbum generieren"));
    mnuHtmlAlbumForMail = eintrag(mnuExtras, "mnuHtmlAlbumForMail", QStringLiteral("HTMLAlbum  &Mail"));
    mnuVorlagen = eintrag(mnuExtras, "mnuVorlagen", QStringLiteral("Vor&lagen..."));
    mnuOptionen = eintrag(mnuExtras, "mnuOptionen", QStringLiteral("&Optionen..."));

    mnuHilfe = menue(leiste, "mnuHilfe", QStringLiteral("&?"));
    Hilfe = eintrag(mnuHilfe, "Hilfe", QStringLiteral("&Hilfe"));
    mnuLanguage = eintrag(mnuHilfe, "mnuLanguage", QStringLiteral("&Language/Sprache"));
    mnuInfo = eintrag(mnuHilfe, "mnuInfo", QStringLiteral("Inf&o .."));

    const std::pair<QAction *, void (frmMDI::*)()> befehle[] = {
        {mnuNeuAlbum, &frmMDI::mnuNeuAlbum_Click},
        {mnuOeffneAlbum, &frmMDI::mnuOeffneAlbum_Click},
        {mnuSpeicherAlbum, &frmMDI::mnuSpeicherAlbum_Click},
        {mnuSpeichernUnterAlbum, &frmMDI::mnuSpeichernUnterAlbum_Click},
        {mnuSpezial, &frmMDI::mnuSpezial_Click},
        {mnuFExit, &frmMDI::mnuFExit_Click},
        {mnuFNew, &frmMDI::mnuFNew_Click},
        {mnuFOpen, &frmMDI::mnuFOpen_Click},
        {mnuWerkzeug, &frmMDI::mnuWerkzeug_Click},
        {mnuAlbumExplorer, &frmMDI::mnuAlbumExplorer_Click},
        {mnuMirvoMirvoExplorer, &frmMDI::mnuMirvoMirvoExplorer_Click},
        {mnuWizzard, &frmMDI::mnuWizzard_Click},
        {mnuGenerieren, &frmMDI::mnuGenerieren_Click},
        {mnuHTMLGenerieren, &frmMDI::mnuHTMLGenerieren_Click},
        {mnuHtmlAlbumForMail, &frmMDI::mnuHtmlAlbumForMail_Click},
        {mnuVorlagen, &frmMDI::mnuVorlagen_Click},
        {mnuOptionen, &frmMDI::mnuOptionen_Click},
        {Hilfe, &frmMDI::Hilfe_Click},
        {mnuLanguage, &frmMDI::mnuLanguage_Click},
        {mnuInfo, &frmMDI::mnuInfo_Click},
    };
    for (const auto &[aktion, befehl] : befehle)
        connect(aktion, &QAction::triggered, this, befehl);
    AktualisiereZusatzmenues();
}

void frmMDI::AktualisiereZusatzmenues()
{
    mnuGenerieren->setEnabled(bool(SpezialseitenGenerieren));
    mnuHTMLGenerieren->setEnabled(bool(ZeigeHtmlGenerator));
    mnuHtmlAlbumForMail->setEnabled(bool(ZeigeHtmlGenerator));
    mnuVorlagen->setEnabled(bool(ZeigeOptionenfenster));
    mnuOptionen->setEnabled(bool(ZeigeOptionenfenster));
    mnuLanguage->setEnabled(bool(ZeigeOptionenfenster));
}

void frmMDI::Sprachumschaltung()
{
    struct Zeile {
        QAction *eintrag;
        const char *deutsch;
        const char *englisch;
    };
    const Zeile tabelle[] = {
        {mnuFile->menuAction(), "&Datei", "&File"},
        {mnuNeuAlbum, "Neues &Album", "New &Album"},
        {mnuOeffneAlbum, "Albu&m öffnen", "Open Albu&m"},
        {mnuSpeicherAlbum, "Album &speichern", "&Save Album"},
        {mnuSpeichernUnterAlbum, "Album speichern &unter...", "Save Album &as..."},
        {mnuSpezial, "&Spezial", "&Special"},
        {mnuFExit, "&Beenden", "&Close"},
        {mnuAlbum->menuAction(), "&Album", "&Album"},
        {mnuFNew, "&Neue Seite hinzufügen", "Add &new page"},
        {mnuFOpen, "Vorh. Seite hinzu&fügen", "Add &exist page"},
        {mnuAnsicht->menuAction(), "&Ansicht", "&View"},
        {mnuWerkzeug, "&Werkzeug", "&Tools"},
        {mnuAlbumExplorer, "&Album Explorer", "&Album Explorer"},
        {mnuMirvoMirvoExplorer, "&MirvoMirvo Explorer", "&MirvoMirvo Explorer"},
        {mnuExtras->menuAction(), "E&xtras", "E&xtras"},
        {mnuWizzard, "&Wizzard ...", "&Wizzard ..."},
        {mnuGenerieren, "Spezial&seiten generieren", "Special&pages generate"},
        {mnuHTMLGenerieren, "&HTMLAlbum generieren", "&HTMLAlbum generate"},
        {mnuHtmlAlbumForMail, "HTMLAlbum  &Mail", "HTMLAlbum  &Mail"},
        {mnuVorlagen, "Vor&lagen...", "Pa&ttern..."},
        {mnuOptionen, "&Optionen...", "&Options..."},
        {mnuHilfe->menuAction(), "&?", "&?"},
        {Hilfe, "&Hilfe", "&Help"},
        {mnuInfo, "Inf&o ..", "Inf&o .."},
    };
    bool englisch = false;
    if (Optionen.Sprache == QStringLiteral("englisch"))
        englisch = true;
    else if (Optionen.Sprache != QStringLiteral("deutsch"))
        return;
    for (const Zeile &z : tabelle)
        z.eintrag->setText(QString::fromUtf8(englisch ? z.englisch : z.deutsch));
}

void frmMDI::baueToolbar()
{
    Toolbar1 = new QToolBar(QStringLiteral("Toolbar1"), this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    struct Knopf {
        const char *beschreibung; // nullptr: separator
        const char *tipp;
        const char *bildname;
        bool schalter;
    };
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
    int index = 1;
    for (const Knopf &k : knoepfe) {
        QAction *a = nullptr;
        if (!k.beschreibung) {
            a = Toolbar1->addSeparator();
        } else if (!k.tipp) {
            // The placeholder under the font boxes.
            auto *platz = new QWidget(Toolbar1);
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
            CmbFontSize->setInsertPolicy(QComboBox::NoInsert);
            CmbFontSize->setFixedWidth(51);
            zeile->addWidget(CmbFonts);
            zeile->addWidget(CmbFontSize);
            a = Toolbar1->addWidget(platz);
            connect(CmbFonts, &QComboBox::activated, this, &frmMDI::CmbFonts_Click);
            // Only a size chosen from the list applies; a typed one waits for the next choice.
            CmbFontSize->lineEdit()->installEventFilter(this);
            connect(CmbFontSize, &QComboBox::activated, this, [this] {
                if (!m_groesseGetippt)
                    CmbFontSize_Click();
                m_groesseGetippt = false;
            });
        } else {
            a = Toolbar1->addAction(bild(k.bildname), QString());
            a->setToolTip(QString::fromUtf8(k.tipp));
            a->setCheckable(k.schalter);
            connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a); });
        }
        a->setProperty("Description", k.beschreibung ? QString::fromUtf8(k.beschreibung) : QString());
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(index));
        m_buttons[std::size_t(index)] = a;
        ++index;
    }
    // Editing buttons wait for a selection, a copy or an undo step; Stop for play mode.
    for (int i : {6, 7, 8, 9, 11, 12, 22})
        Button(i)->setEnabled(false);

    // The strip under the colour button's picture shows the text colour.
    if (QWidget *farbknopf = Toolbar1->widgetForAction(Button(19))) {
        PicFontColor = new QFrame(farbknopf);
        PicFontColor->setObjectName(QStringLiteral("PicFontColor"));
        PicFontColor->setAttribute(Qt::WA_TransparentForMouseEvents);
        PicFontColor->setAutoFillBackground(true);
        // Its own role: a tool button's children would fill with the button colour.
        PicFontColor->setBackgroundRole(QPalette::Window);
        PicFontColor->setGeometry((farbknopf->sizeHint().width() - 18) / 2, 16, 18, 4);
    }
    SetzeSchriftfarbe(0);
}

QAction *frmMDI::Button(int Index) const
{
    if (Index < 1 || Index > 25)
        return nullptr;
    return m_buttons[std::size_t(Index)];
}

QString frmMDI::Beschreibung(const QAction *Button)
{
    return Button ? Button->property("Description").toString() : QString();
}

void frmMDI::SetzeSchriftfarbe(qint32 Farbe)
{
    m_schriftfarbe = Farbe;
    if (PicFontColor) {
        QPalette pal = PicFontColor->palette();
        pal.setColor(QPalette::Window, QColor(Farbe & 0xFF, (Farbe >> 8) & 0xFF, (Farbe >> 16) & 0xFF));
        PicFontColor->setPalette(pal);
    }
}

void frmMDI::Toolbar1_ButtonClick(QAction *Button)
{
    const QString beschreibung = Beschreibung(Button);
    if (DebugLog)
        Protokoll(QStringLiteral("frmMDI - ToolButton Klick") + beschreibung);
    const QString b = beschreibung.toLower();
    if (b == QStringLiteral("expl")) {
        zeigeBrowser();
    } else if (b == QStringLiteral("neu seite")) {
        if (PruefeSystemressourcen()) {
            // Disabled while the page is made, so a second click cannot make another.
            Button->setEnabled(false);
            NeueSeite(QString(), false);
            Button->setEnabled(true);
        }
    } else if (b == QStringLiteral("open album")) {
        AlbumOeffnen(QString());
    } else if (b == QStringLiteral("save album")) {
        AlbumSpeichern(false);
    } else if (b == QStringLiteral("delete")) {
        RufeSeitenfenster("mnuEDelete_Click");
    } else if (b == QStringLiteral("cut")) {
        RufeSeitenfenster("mnuECopy_Click");
        RufeSeitenfenster("mnuEDelete_Click");
    } else if (b == QStringLiteral("copy")) {
        RufeSeitenfenster("mnuECopy_Click");
    } else if (b == QStringLiteral("paste")) {
        RufeSeitenfenster("mnuEPaste_Click");
    } else if (b == QStringLiteral("bold") || b == QStringLiteral("italic") || b == QStringLiteral("underline")) {
        RufeSeitenfenster("Font_Change");
    } else if (b == QStringLiteral("play")) {
        this->Button(21)->setEnabled(false);
        this->Button(22)->setEnabled(true);
        SchalteSpielmodus(true);
    } else if (b == QStringLiteral("stop")) {
        this->Button(21)->setEnabled(true);
        this->Button(22)->setEnabled(false);
        SchalteSpielmodus(false);
    } else if (b == QStringLiteral("undo")) {
        RufeSeitenfenster("MachUndo");
    } else if (b == QStringLiteral("redo")) {
        RufeSeitenfenster("MachRedo");
    } else if (b == QStringLiteral("color")) {
        qint32 farbe = m_schriftfarbe;
        SetzeSchriftfarbe(ZeigeFarbDialog(farbe));
        RufeSeitenfenster("Font_Change");
    } else if (b == QStringLiteral("wizzard")) {
        mnuWizzard_Click();
    }
}

bool frmMDI::toolbarEreignis(QObject *watched, QEvent *event)
{
    if (CmbFontSize && watched == CmbFontSize->lineEdit() && event->type() == QEvent::KeyPress) {
        const int taste = static_cast<QKeyEvent *>(event)->key();
        if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
            // The box reports a typed size that matches an entry as chosen while it handles
            // this key; a size it does not know reports nothing, so the mark ends with the key.
            m_groesseGetippt = true;
            QTimer::singleShot(0, this, [this] { m_groesseGetippt = false; });
        }
    }
    return false;
}

void frmMDI::CmbFonts_Click()
{
    RufeSeitenfenster("Font_Change");
}

void frmMDI::CmbFontSize_Click()
{
    RufeSeitenfenster("Font_Change");
}

void frmMDI::ZeigeRecentFiles(const std::array<QString, 11> &Dateien)
{
    for (int i = 1; i <= 10; ++i) {
        const QString &v = Dateien[std::size_t(i)];
        QAction *a = mnuRecentFile[std::size_t(i)];
        if (v.isEmpty()) {
            a->setVisible(false);
            continue;
        }
        mnuRecentFile[0]->setVisible(true);
        a->setText(KuerzePfad(v));
        a->setVisible(true);
    }
}

// ---- commands ---------------------------------------------------------------------------------

void frmMDI::mnuNeuAlbum_Click()
{
    AlbumNeu();
}

void frmMDI::mnuOeffneAlbum_Click()
{
    AlbumOeffnen(QString());
}

void frmMDI::mnuSpeicherAlbum_Click()
{
    AlbumSpeichern(false);
}

void frmMDI::mnuSpeichernUnterAlbum_Click()
{
    AlbumSpeichern(true);
}

void frmMDI::mnuSpezial_Click()
{
    LadeStandards();
}

void frmMDI::mnuFExit_Click()
{
    // Ends through the normal close: the unsaved-changes question, the options written, the
    // undo files removed.
    close();
}

void frmMDI::mnuRecentFile_Click(int Index)
{
    if (Index >= 1 && Index <= 10)
        AlbumOeffnen(RecentFiles[std::size_t(Index)]);
}

void frmMDI::mnuFNew_Click()
{
    if (PruefeSystemressourcen())
        NeueSeite(QString(), false);
}

void frmMDI::mnuFOpen_Click()
{
    if (!PruefeSystemressourcen())
        return;
    QString pfad;
    SeiteOeffnen(0, pfad, false);
}

void frmMDI::mnuWerkzeug_Click()
{
    if (Optionen.ToolsDockSeite == 0)
        Werkzeugfenster()->show();
}

void frmMDI::zeigeBrowser()
{
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    if (!m_browser)
        m_browser = new FrmBildviewer();
    m_browser->ZeigeModal();
}

void frmMDI::mnuMirvoMirvoExplorer_Click()
{
    zeigeBrowser();
}

void frmMDI::mnuWizzard_Click()
{
    frmWizzard wizard(this);
    wizard.exec();
}

void frmMDI::mnuGenerieren_Click()
{
    if (SpezialseitenGenerieren)
        SpezialseitenGenerieren();
}

void frmMDI::mnuHTMLGenerieren_Click()
{
    // A plain run, whatever the last run was.
    if (ZeigeHtmlGenerator)
        ZeigeHtmlGenerator(false);
}

void frmMDI::mnuHtmlAlbumForMail_Click()
{
    if (ZeigeHtmlGenerator)
        ZeigeHtmlGenerator(true);
}

void frmMDI::mnuVorlagen_Click()
{
    if (ZeigeOptionenfenster)
        ZeigeOptionenfenster(4, 0, false);
}

void frmMDI::mnuOptionen_Click()
{
    if (ZeigeOptionenfenster)
        ZeigeOptionenfenster(0, 0, false);
}

void frmMDI::mnuLanguage_Click()
{
    if (ZeigeOptionenfenster)
        ZeigeOptionenfenster(3, 3, false);
}

void frmMDI::mnuInfo_Click()
{
    frmAbout about(this);
    about.exec();
}
