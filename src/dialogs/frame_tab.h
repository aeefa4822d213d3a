#pragma once
// The picture dialog's tab "Rahmen": whether the picture gets a bevelled frame, its width, light
// and shadow, its colour or texture (chosen, or the page's background), and whether OK gives the
// frame to every picture of the album ("Alle Bilder aller Seiten").

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class GrafikButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSlider;

class Rahmenseite : public QWidget {
    Q_OBJECT
public:
    // Seite: the page slot whose background "Rahmen wie Seitenhintergrund" takes; WaehleTextur:
    // the picture chooser (folder and names, ";" between them, or "").
    Rahmenseite(int Seite, std::function<QStringList()> WaehleTextur, QWidget *parent = nullptr);

    void chkRahmen_Click();
    void chkRahmenAusSeitenHintergrund_Click();
    // The colour dialog; a cancel leaves colour, texture and the background box as they were.
    void CmdColor_Click();
    void cmdSuchenRahmentextur_Click();
    void Label1_Click();
    void sldRahmenDicke_Click();
    void sldRahmenLicht_Click();
    void sldRahmenSchatten_Click();

    // The frame from the record's frame string; a moved texture is looked for and, found, kept
    // under its new path.
    void lade(const QString &Rahmenstring);
    // The frame string OK stores.
    QString rahmenstring() const;
    // True when OK gives the frame to every picture of the album.
    bool fuerAlle() const;

    const QString &rahmenTextur() const { return RahmenTextur; }
    qint32 rahmenFarbe() const { return RahmenFarbe; }

protected:
    bool eventFilter(QObject *Objekt, QEvent *Ereignis) override;

private:
    // The controls; tests reach them by their object names.
    QCheckBox *chkRahmen = nullptr;
    QGroupBox *Frame4 = nullptr;
    QSlider *sldRahmenDicke = nullptr;
    QSlider *sldRahmenSchatten = nullptr;
    QSlider *sldRahmenLicht = nullptr;
    QLabel *Label38 = nullptr; // "Breite"
    QLabel *Label36 = nullptr; // "Schatten"
    QLabel *Label40 = nullptr; // "Licht"
    QLabel *lblRahmenDicke = nullptr;
    QLabel *lblRahmenSchatten = nullptr;
    QLabel *lblRahmenLicht = nullptr;
    QGroupBox *Frame5 = nullptr;
    QWidget *PicHintergrund = nullptr;
    GrafikButton *CmdColor = nullptr;
    GrafikButton *cmdSuchenRahmentextur = nullptr;
    QCheckBox *chkRahmenAusSeitenHintergrund = nullptr;
    QCheckBox *chkFuerAlle = nullptr;
    QLabel *Label1 = nullptr; // "  Alle Bilder aller Seiten"

    void zeigeRahmenfarbe();
    void zeigeTextur();

    int m_seite = 0;
    std::function<QStringList()> m_waehle;
    QString RahmenTextur;
    qint32 RahmenFarbe = 0;
};
