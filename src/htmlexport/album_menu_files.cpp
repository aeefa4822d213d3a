/*
 * Builds the HTML around an album's pages from the global Album and puts it on disk with the tree
 * menu's script and pictures. schreibeMenueSchritt leads: menuedateien fixes the paths, which
 * enter the file list before anything is written, then come the frameset, the copies, the plain
 * link list and the tree-menu page. The builders return bare lines, which schreibeZeilen turns
 * into bytes and writes; after a failure the step goes on. Frame names tie the files together: the
 * links in "menu.html" and "code.html" open in the frame "text" that the frameset declares, so
 * these names must change together.
 */
#include "htmlexport/album_menu_files.h"

#include "album/album_model.h"
#include "base/globals.h"
#include "base/message.h"
#include "htmlexport/html_picture_files.h"
#include "htmlexport/html_values.h"
#include "platform/cp1252.h"
#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

// Put around attribute values and script strings while they are assembled; album and page names
// between two of these must have gone through htmlAttributwert or jsText first, or a quote in a
// name would end the value early.
const QString Q = QStringLiteral("\"");

// The lines of a file, each ended by CR LF, as Windows-1252 (other characters as references).
QByteArray alsDatei(const QStringList &zeilen)
{
    // The line ends are added here, so the builders must not bring their own. The last line gets
    // one too, and an empty list gives empty content.
    QString text;
    for (const QString &z : zeilen)
        text += z + QLatin1String("\r\n");
    return cp1252::encodeHtml(text);
}

// On false, grund is what meldeSchreibfehler shows or notes as the reason.
bool schreibeZeilen(const QString &pfad, const QStringList &zeilen, QString &grund)
{
    return writeFileSafely(pfad, alsDatei(zeilen), &grund);
}

// The file and the system's reason. A run (its gathering sammlung) names a file it could not
// write at its end, with the others, instead.
void meldeSchreibfehler(HtmlSammlung *sammlung, const QString &pfad, const QString &grund)
{
    // Both conditions count: without a reason the message box comes up even in a run with a
    // gathering. That is how an album without pages is reported, since its frameset was written
    // and there is no system reason to note.
    if (!grund.isEmpty() && sammlung) {
        sammlung->notiereSchreibfehler(pfad, grund);
        return;
    }
    Meldung(QStringLiteral("Fehler beim speichern der Datei:") + pfad + (grund.isEmpty() ? QString() : QChar(13) + grund),
            meldung::Kritisch, QStringLiteral("Fehler"));
}

// A name inside a JavaScript string of "code.html": escaped for the string, and what the code
// page cannot hold as \u escapes, so the script reads the name whatever the page's code page.
QString jsText(const QString &text)
{
    QString t;
    for (const QChar c : jsZeichenkette(text)) {
        if (cp1252::canEncode(QString(c)))
            t += c;
        else
            t += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
    }
    return t;
}

// Pages count from 1; callers keep i between 1 and seitenanzahl().
QString seitenname(int i)
{
    return Album.Seiten[i].Name;
}

// The highest page number that really has an entry, found by stepping down from the recorded
// count: a count of 5 with entries only up to 3 gives 3, and no entries give 0. The loops over the
// pages take their end from here so that they don't reach past the entries.
int seitenanzahl()
{
    int n = Album.Seitenanzahl;
    while (n > 0 && !Album.Seiten.contains(n))
        --n;
    return n;
}

// Three framesets lie inside each other: the outer one, the split into a 175 pixel menu column and
// the rest, and the column's own split, where "menu" takes the full height and "code" is left
// none, as it only carries the script. Each opening line needs its closing line further down.
QStringList frameset(bool &ersteSeite)
{
    const QString A = Album.Name;
    QStringList z;
    z << QStringLiteral("<html>") << QStringLiteral("<head>") << htmlZeichensatzZeile()
      << QStringLiteral("<title>") + htmlText(A) + QStringLiteral(" wurde mit mirvomirvo erstellt</title>")
      << QStringLiteral("</head>") << QStringLiteral("<frameset cols=\"*\" rows=\"*\">")
      << QStringLiteral("<frameset cols=\"175,*\" rows=\"*\">")
      << QStringLiteral("<frameset cols=\"*\" rows=\"100%,*\" frameborder=0 framespacing=0 border=0 >")
      << QStringLiteral("<frame marginwidth=0 marginheight=10 src=\"menu.html\" name=\"menu\" Scrolling = \"auto\" >")
      << QStringLiteral("<frame marginwidth=0 marginheight=0 src=\"code.html\" name=\"code\"  scrolling=\"no\" >")
      << QStringLiteral("</frameset>");
    // Without a page the frame "text" is left out, but the framesets are still closed. The caller
    // needs the flag for its report.
    ersteSeite = seitenanzahl() >= 1;
    if (ersteSeite)
        z << QStringLiteral("<frame marginwidth=0 marginheight=0  src=") + Q + htmlAttributwert(HtmlSeitenReferenz(seitenname(1)))
                 + Q + QStringLiteral(" name=") + Q + QStringLiteral("text") + Q + QStringLiteral(" >");
    z << QStringLiteral("</frameset>") << QStringLiteral("<noframes>")
      << QStringLiteral("<p>The <code>NOFRAMES</code> could be help but sorry you have a very old browser change it</p>")
      << QStringLiteral("</noframes>") << QStringLiteral("</frameset>") << QStringLiteral("</html>");
    return z;
}

// The plain list of links, which stands in the menu column from the start and needs no script. Its
// title calls it the fallback menu.
QStringList menuHtml()
{
    const TextFormate &f = Album.TextFormate;
    // The body tag grows piece by piece and stays open until the " >" below; an attribute added
    // later must go in before that.
    QString body = QStringLiteral("<body bgcolor=#") + HtmlFarbe(Album.MenueHintergrund);
    if (f.LinkformatAktiv != 0)
        body += QStringLiteral(" link=#") + HtmlFarbe(f.Link.Farbe) + QStringLiteral(" vlink=#") + HtmlFarbe(f.LinkBesucht.Farbe)
                + QStringLiteral(" alink=#") + HtmlFarbe(f.LinkAktiv.Farbe);
    else // the tree menu's colours, so the links stand out on the menu's background
        body += QStringLiteral(" link=#") + HtmlFarbe(Album.MenueText) + QStringLiteral(" vlink=#") + HtmlFarbe(Album.MenueText)
                + QStringLiteral(" alink=#") + HtmlFarbe(Album.MenueHover);
    body += QStringLiteral(" >");

    // One span lies around the whole list and carries the album's text format. Its style attribute
    // opens here and is closed only after the font family, so the font name stands inside the
    // quotes and is escaped as an attribute value.
    QString stil = QStringLiteral("<span style=") + Q + QStringLiteral("Color:#") + HtmlFarbe(f.Text.Farbe) + QStringLiteral("; ");
    if (f.Text.Fett != 0)
        stil += QStringLiteral("font-weight:bold; ");
    if (f.Text.Kursiv != 0)
        stil += QStringLiteral("font-style:italic; ");
    if (f.Text.Unterstrichen != 0)
        stil += QStringLiteral("text-decoration:underline; ");
    stil += QStringLiteral(" font-size:") + QString::number(f.Text.Groesse) + QStringLiteral("pt; ") + QStringLiteral("font-family:")
            + htmlAttributwert(f.Text.Name) + QStringLiteral(";") + Q + QStringLiteral(">");

    QStringList z;
    z << QStringLiteral("<html>") << QStringLiteral("<head>") << htmlZeichensatzZeile()
      << QStringLiteral("<title>MirvoMirvo Ausweichmenü</title>") << QStringLiteral("</head>") << body << stil
      << QStringLiteral("<p>");
    // The target must be the frame name "text" from frameset, or the page would open in another
    // window. The nobr tags keep a long page name on one line in the narrow column.
    for (int i = 1, n = seitenanzahl(); i <= n; ++i)
        z << QStringLiteral("<a href=") + Q + htmlAttributwert(HtmlSeitenReferenz(seitenname(i))) + Q + QStringLiteral(" target=") + Q
                 + QStringLiteral("text") + Q + QStringLiteral(" >") + QStringLiteral("<nobr>") + htmlText(seitenname(i))
                 + QStringLiteral("</nobr>") + QStringLiteral("</a><br>");
    z << QStringLiteral("</p>") << QStringLiteral("</span>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return z;
}

// Only sets variables and adds entries; the drawing is left to "mtmcode.js". That script is loaded
// before the inline one because the inline one creates objects such as IconList and MTMenu while
// it is being read, and these are not defined in the page itself.
QStringList codeHtml()
{
    // Gives the end of an assignment, the quoted colour with its "#" and the semicolon, so lines
    // built with it must not add a semicolon of their own.
    auto farbe = [](qint32 c) { return Q + QLatin1Char('#') + HtmlFarbe(c) + Q + QLatin1Char(';'); };
    QStringList z;
    z << QStringLiteral("<html>") << QStringLiteral("<head>") << htmlZeichensatzZeile()
      << QStringLiteral("<title>mirvomirvo das menü</title>")
      << QStringLiteral("<script type=\"text/javascript\" src=\"mtmcode.js\">") << QStringLiteral("</script>")
      << QStringLiteral("<script type=\"text/javascript\">") << QStringLiteral("var MTMTableWidth = \"100%\";")
      << QStringLiteral("var MTMenuFrame = \"menu\";") << QStringLiteral("var MTMSubsGetPlus = true;")
      << QStringLiteral("var MTMEmulateWE = false;") << QStringLiteral("var MTMenuImageDirectory = \"menu-images/\";")
      << QStringLiteral("var MTMBGColor = ") + farbe(Album.MenueHintergrund) << QStringLiteral("var MTMBackground = \"\";")
      << QStringLiteral("var MTMTextColor = \"white\";") << QStringLiteral("var MTMLinkColor = ") + farbe(Album.MenueText)
      << QStringLiteral("var MTMAhoverColor = ") + farbe(Album.MenueHover) << QStringLiteral("var MTMTrackColor =\"yellow\";")
      << QStringLiteral("var MTMSubExpandColor = \"white\";") << QStringLiteral("var MTMSubClosedColor = \"white\";")
      << QStringLiteral("var MTMRootIcon = \"menu_new_root.gif\";")
      << QStringLiteral("var MTMenuText = ") + Q + jsText(Album.Name) + Q + QLatin1Char(';')
      << QStringLiteral("var MTMRootColor = ") + farbe(Album.MenueText)
      << QStringLiteral("var MTMRootFont = \"Arial, Helvetica, sans-serif\";") << QStringLiteral("var MTMRootCSSize = \"84%\";")
      << QStringLiteral("var MTMRootFontSize = \"-1\";") << QStringLiteral("var MTMenuFont = \"Arial, Helvetica, sans-serif\";")
      << QStringLiteral("var MTMenuCSSize = \"84%\";") << QStringLiteral("var MTMenuFontSize = \"-1\";")
      << QStringLiteral("var MTMLinkedSS = false;") << QStringLiteral("var MTMSSHREF = \"style/menu.css\";")
      << QStringLiteral("var MTMSubsAutoClose = false;") << QStringLiteral("var MTMTimeOut = 25;")
      << QStringLiteral("var MTMIconList = null;") << QStringLiteral("MTMIconList = new IconList();")
      << QStringLiteral("MTMIconList.addIcon(new MTMIcon(\"menu_link_external.gif\", \"http:'//\", \"pre\"));")
      << QStringLiteral("MTMIconList.addIcon(new MTMIcon(\"menu_link_pdf.gif\", \".pdf\", \"post\"));")
      << QStringLiteral("var menu = null;") << QStringLiteral("menu = new MTMenu();");
    // These lines must follow "menu = new MTMenu();", as they call a method of that object. The
    // entries appear in page order. The reference goes through jsText as well, since it too stands
    // in a script string, and the last argument names the target frame.
    for (int i = 1, n = seitenanzahl(); i <= n; ++i)
        z << QStringLiteral("menu.MTMAddItem(new MTMenuItem(") + Q + jsText(seitenname(i)) + Q + QLatin1Char(',') + Q
                 + jsText(HtmlSeitenReferenz(seitenname(i))) + Q + QStringLiteral(", ") + Q + QStringLiteral("text") + Q
                 + QStringLiteral("));");
    // The menu is started from onload, when the inline script above has run and the entries are in
    // place.
    z << QStringLiteral("</script>") << QStringLiteral("</head>")
      << QStringLiteral("<body onload=") + Q + QStringLiteral("MTMStartMenu()") + Q + QStringLiteral(" bgcolor=") + QStringLiteral("MTMBGColor")
             + QStringLiteral(" text=") + Q + QStringLiteral("#ffffcc") + Q + QStringLiteral(" link=") + Q + QStringLiteral("yellow") + Q
             + QStringLiteral(" vlink=") + Q + QStringLiteral("lime") + Q + QStringLiteral(" alink=") + Q + QStringLiteral("red") + Q
             + QStringLiteral(">")
      << QStringLiteral("</body>") << QStringLiteral("</html>");
    return z;
}

// The folder for the menu pictures: a symbolic link planted under its name is replaced by a
// folder, so no picture is written where the link points. The system's reason when the folder
// cannot be made, else empty.
QString bereiteBilderordnerVor(const QString &ordner)
{
    // isSymLink also holds for a link whose target doesn't exist, and removing the link leaves its
    // target alone.
    const QFileInfo info(ordner);
    if (info.isSymLink())
        QFile::remove(ordner);
    // Makes the folder without asking first whether it is there: EEXIST is the normal case when an
    // album is exported again into the same folder. errno has to be read before another call can
    // change it.
    if (::mkdir(QFile::encodeName(ordner).constData(), 0777) != 0 && errno != EEXIST)
        return systemFehlertext(errno);
    return {};
}

// The files of the menu step in Ordner, in the order they follow the pages in the run's file list.
struct Menuedateien {
    QString frameset;   // "<album>.html"
    QString skript;     // "mtmcode.js"
    QStringList bilder; // the tree menu's pictures in "menu-images/", as menuBildnamen orders them
    QString menue;      // "menu.html"
    QString leer;       // "menu_empty.html": listed, never written
    QString code;       // "code.html"
};

// Only puts paths together and touches nothing on disk. Names are appended directly, so Ordner
// must end with "/".
Menuedateien menuedateien(const QString &Ordner)
{
    Menuedateien d;
    d.frameset = Ordner + Album.Name + QStringLiteral(".html");
    d.skript = Ordner + QStringLiteral("mtmcode.js");
    // Each path has the same index as its name in menuBildnamen; the copy loop takes source and
    // target by that shared index.
    for (const QString &name : menuBildnamen())
        d.bilder << Ordner + QStringLiteral("menu-images/") + name;
    d.menue = Ordner + QStringLiteral("menu.html");
    d.leer = Ordner + QStringLiteral("menu_empty.html");
    d.code = Ordner + QStringLiteral("code.html");
    return d;
}

} // namespace

// With six entries and Index 3, entries 4 and 5 are dropped and entry 3 is replaced. With two
// entries and Index 4, entries 2 and 3 are filled with empty strings. A negative Index leaves the
// list as it is.
void setzeDateilisteneintrag(QStringList &Dateiliste, int Index, const QString &Pfad)
{
    if (Index < 0)
        return;
    Dateiliste.resize(Index + 1);
    Dateiliste[Index] = Pfad;
}

const QStringList &menuBildnamen()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const QStringList namen{
        QStringLiteral("menu_bar.gif"),          QStringLiteral("menu_corner.gif"),      QStringLiteral("menu_corner_minus.gif"),
        QStringLiteral("menu_corner_plus.gif"),  QStringLiteral("menu_folder_close.gif"), QStringLiteral("menu_folder_open.gif"),
        QStringLiteral("menu_new_root.gif"),     QStringLiteral("menu_tee.gif"),          QStringLiteral("menu_tee_minus.gif"),
        QStringLiteral("menu_tee_plus.gif"),     QStringLiteral("menu_link_default.gif")};
    return namen;
}

void schreibeMenueSchritt(const QString &Ordner, int Schritt, QStringList &Dateiliste,
                          const std::function<void()> &Zwischendurch, HtmlSammlung *Sammlung)
{
    const QString O = Ordner;
    // Calling an empty std::function throws, and the parameter is empty by default, hence the
    // check.
    auto weiter = [&Zwischendurch] {
        if (Zwischendurch)
            Zwischendurch();
    };
    const Menuedateien datei = menuedateien(O);
    // Entered before the writing, so the positions don't depend on what succeeds. With Schritt 4
    // the frameset is entry 4, the script 5, the pictures 6 to 16, "menu.html" 17,
    // "menu_empty.html" 18 and "code.html" 19. A negative Schritt leaves the list alone, but the
    // files are still written.
    if (Schritt >= 0) {
        Dateiliste.resize(Schritt);
        Dateiliste << datei.frameset << datei.skript << datei.bilder << datei.menue << datei.leer << datei.code;
    }

    bool ersteSeite = false;
    // Built ahead of the write because ersteSeite is also needed in the condition below.
    const QStringList rahmen = frameset(ersteSeite);
    QString fehler;
    // The write has to stand first: with the operands swapped, an album without pages would skip
    // it and get no frameset.
    if (!schreibeZeilen(datei.frameset, rahmen, fehler) || !ersteSeite)
        meldeSchreibfehler(Sammlung, datei.frameset, fehler);
    weiter();

    const QString menuOrdner = AppPfad + QStringLiteral("Menü/");
    if (!kopiereDateiSicher(menuOrdner + QStringLiteral("mtmcode.js"), datei.skript, fehler))
        meldeSchreibfehler(Sammlung, datei.skript, fehler);
    weiter();

    // A failure here doesn't end the step. The copies are still tried, and this reason is kept
    // because the copies' own would only tell of its consequence.
    const QString ordnerFehler = bereiteBilderordnerVor(O + QStringLiteral("menu-images"));
    for (qsizetype i = 0; i < datei.bilder.size(); ++i) {
        // A picture that could not be copied is named at the end of a run with the other files,
        // with the reason its folder could not be made where that is why; outside a run the menu
        // goes without it.
        if (!kopiereDateiSicher(menuOrdner + QStringLiteral("menu-images/") + menuBildnamen().at(i), datei.bilder.at(i),
                                fehler)
            && Sammlung)
            Sammlung->notiereSchreibfehler(datei.bilder.at(i), ordnerFehler.isEmpty() ? fehler : ordnerFehler);
        weiter();
    }

    if (!schreibeZeilen(datei.menue, menuHtml(), fehler))
        meldeSchreibfehler(Sammlung, datei.menue, fehler);
    weiter();

    if (!schreibeZeilen(datei.code, codeHtml(), fehler))
        meldeSchreibfehler(Sammlung, datei.code, fehler);
}
