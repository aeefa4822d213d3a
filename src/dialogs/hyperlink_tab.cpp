/*
 * Builds the tab on which an element's link and the way it opens are chosen, and moves both
 * between the controls and a record. Whatever the source, a typed text, a chosen file or a special
 * button, the link ends up as plain text in txtHyperlink, and the last one to write wins. lade()
 * fills the controls from a record; nothing goes back until speichere() is called. The index of a
 * radio button is at the same time its number in LinkZiel.
 */
#include "dialogs/hyperlink_tab.h"

#include "album/album_records.h"
#include "album/album_ui.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>

Hyperlinkseite::Hyperlinkseite(QWidget *parent)
    : QWidget(parent)
{
    // The link keeps every character in the page file (a file named in any script), so the box
    // takes them all.
    txtHyperlink = dialogFeld(this, QStringLiteral("txtHyperlink"), QString(), QRect(10, 14, 300, 22));
    CmdDatei = mitEigenemBild(dialogKnopf(this, QStringLiteral("CmdDatei"), QStringLiteral("Datei"), QSize(60, 39)),
                              style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16));
    CmdDatei->move(320, 6);

    Frame3 = dialogGruppe(this, QStringLiteral("Frame3"), QStringLiteral("Verhalten beim HTML Album"),
                          QRect(10, 50, 300, 92));
    m_linkVerhalten = new QButtonGroup(this);
    // The position in this list is the number stored in LinkZiel, so changing the order would
    // change the meaning of saved records.
    const std::array<QString, 3> ziele = {QStringLiteral("Link im gleichen Frame öffnen"),
                                          QStringLiteral("Link neu im Browser öffnen"),
                                          QStringLiteral("Link im neuem Fenster öffnen")};
    // The rows are 22 apart, at 20, 42 and 64; the last ends at 84, inside the group's height of
    // 92.
    for (int i = 0; i < 3; ++i) {
        optLinkVerhalten[std::size_t(i)] = dialogOption(Frame3, QStringLiteral("optLinkVerhalten%1").arg(i),
                                                        ziele[std::size_t(i)], m_linkVerhalten, i,
                                                        QRect(10, 20 + 22 * i, 280, 20));
    }

    Frame1 = dialogGruppe(this, QStringLiteral("Frame1"), QStringLiteral("Spezial - Links"), QRect(10, 150, 370, 62));
    const QSize knopf(80, 27);
    cmdLinkZurueck = dialogKnopf(Frame1, QStringLiteral("cmdLinkZurueck"), QStringLiteral("Zurück"), knopf);
    cmdLinkInhalt = dialogKnopf(Frame1, QStringLiteral("cmdLinkInhalt"), QStringLiteral("Inhalt"), knopf);
    CmdLinkVor = dialogKnopf(Frame1, QStringLiteral("CmdLinkVor"), QStringLiteral("Vor"), knopf);
    cmdVollbild = dialogKnopf(Frame1, QStringLiteral("cmdVollbild"), QStringLiteral("Vollbild"), knopf);
    // Each button is 80 wide with a gap of 10, hence steps of 90: 8, 98, 188, 278. The last ends
    // at 358 in a group 370 wide.
    cmdLinkZurueck->move(8, 24);
    cmdLinkInhalt->move(98, 24);
    CmdLinkVor->move(188, 24);
    cmdVollbild->move(278, 24);

    connect(cmdLinkZurueck, &QAbstractButton::clicked, this, &Hyperlinkseite::cmdLinkZurueck_Click);
    connect(cmdLinkInhalt, &QAbstractButton::clicked, this, &Hyperlinkseite::cmdLinkInhalt_Click);
    connect(CmdLinkVor, &QAbstractButton::clicked, this, &Hyperlinkseite::CmdLinkVor_Click);
    connect(cmdVollbild, &QAbstractButton::clicked, this, &Hyperlinkseite::cmdVollbild_Click);
    connect(CmdDatei, &QAbstractButton::clicked, this, &Hyperlinkseite::CmdDatei_Click);
}

void Hyperlinkseite::cmdLinkZurueck_Click()
{
    // The special links replace the whole text of the box and are stored exactly as written here,
    // angle brackets included.
    txtHyperlink->setText(QStringLiteral("<zurück>"));
}

void Hyperlinkseite::cmdLinkInhalt_Click()
{
    txtHyperlink->setText(QStringLiteral("<inhalt>"));
}

void Hyperlinkseite::CmdLinkVor_Click()
{
    txtHyperlink->setText(QStringLiteral("<vor>"));
}

void Hyperlinkseite::cmdVollbild_Click()
{
    txtHyperlink->setText(QStringLiteral("<vollbild>"));
}

void Hyperlinkseite::CmdDatei_Click()
{
    // The program folder is the start when no folder has been used yet.
    const QString start = Optionen.LetzterDateiOrdner.isEmpty() ? AppPfad : Optionen.LetzterDateiOrdner;
    const QString datei = albumUi().ZeigeOeffnenDialog(start, 1, QString());
    // An empty answer leaves the link as it was.
    if (!datei.isEmpty())
        txtHyperlink->setText(datei);
}

void Hyperlinkseite::lade(const BildTyp &Satz)
{
    txtHyperlink->setText(Satz.Link);
    // A target outside 0 to 2 would index past the array; it is passed over, and the choice
    // already showing stays.
    if (Satz.LinkZiel >= 0 && Satz.LinkZiel < 3)
        optLinkVerhalten[std::size_t(Satz.LinkZiel)]->setChecked(true);
}

void Hyperlinkseite::speichere(BildTyp &Satz) const
{
    Satz.Link = txtHyperlink->text();
    // checkedId() is -1 when no button is chosen. That goes into the record as it is, and lade()
    // passes over it the next time.
    Satz.LinkZiel = m_linkVerhalten->checkedId();
}

void Hyperlinkseite::vollbildWennLeer()
{
    // Only a completely empty box counts: a single space is already a link and is kept.
    if (txtHyperlink->text().isEmpty())
        cmdVollbild_Click();
}
