#pragma once
// The picture dialog's tab "Animation": the live effect (none, lake, rain, snow, panorama,
// underwater) with its sliders and number boxes and a running preview of it. The tab asks for a
// preview (vorschauGewuenscht) when its effect is chosen or the lake's border moves; the dialog
// decides when one can be built and builds it through baueLake ... bauePano, which take their
// pixels from the dialog's picture.

#include "picture/frame_effect_strings.h"

#include <QImage>
#include <QWidget>

#include <functional>

class EffektPanoLauf;
class EffektRegen;
class EffektSee;
class EffektUnterwasser;
class GrafikButton;
class QButtonGroup;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTimer;

class Animationsseite : public QWidget {
    Q_OBJECT
public:
    // Breite: the width the tab has inside its tab control.
    explicit Animationsseite(int Breite, QWidget *parent = nullptr);

    // The chosen picture fitted into vWidth x vHeight.
    using Vorschauquelle = std::function<QImage(int vWidth, int vHeight)>;

    void optKeineAnimation_Click();
    void optLake_Click();
    void optRain_Click();
    void optSnow_Click();
    void optUnderWater_Click();
    void optPano_Click();
    // The chosen effect's panel and preview again, as when the tab is opened.
    void zeigeGewaehlte();
    void sldLakeSpeed_Click();
    void sldLakeGrenze_Click();
    void tmrMAchLake_Timer();
    void sldRainSnowAnzahl_Change();
    void SldRainSnowSpeed_Change();
    void sldUnderwaterSpeedDelay_Change();
    void sldUnderwaterSpeedFrames_Change();
    void sldUnderwaterWavehigh_Change();
    void sldUnderwaterWaveWidth_Change();
    void sldPanoSpeedDelay_Change();
    void sldPanoStartSpeed_Change();
    void cmdWave_Click();
    void cmdAnimation_Click();
    void Command1_Click();
    void cmdPanoAnimation_Click();

    // The effect from the record's effect string, and the settings OK stores.
    void lade(const QString &Effektstring);
    EffektWerte effektWerte() const;
    // Stops the lake's pending rebuild.
    void halteAn();
    // The lake's border as its number box holds it, in percent of the half height.
    double lakeGrenze() const;

    // The previews, from the picture Quelle gives and the current sliders. The lake's returns
    // its drawing box: the fitted picture over black.
    QImage baueLake(const Vorschauquelle &Quelle);
    void baueRainSnow(const Vorschauquelle &Quelle);
    void baueUnderwater(const Vorschauquelle &Quelle);
    void bauePano(const Vorschauquelle &Quelle);

Q_SIGNALS:
    // The preview of effect Art is wanted (Rain and Snow share theirs).
    void vorschauGewuenscht(Effektart Art);

private:
    // The controls; tests reach them by their object names.
    QRadioButton *optKeineAnimation = nullptr;
    QRadioButton *optLake = nullptr;
    QRadioButton *optRain = nullptr;
    QRadioButton *optSnow = nullptr;
    QRadioButton *optPano = nullptr;
    QRadioButton *optUnderWater = nullptr;
    QWidget *picLake = nullptr;
    QWidget *picRainSnow = nullptr;
    QWidget *picUnderwater = nullptr;
    QWidget *PicPano = nullptr;
    EffektSee *EffektSee1 = nullptr;
    EffektRegen *EffektRegen1 = nullptr;
    EffektUnterwasser *EffektUnterwasser1 = nullptr;
    EffektPanoLauf *EffektPanoLauf1 = nullptr;
    QSlider *sldLakeSpeed = nullptr;
    QSlider *sldLakeGrenze = nullptr;
    QLineEdit *txtLakeSpeed = nullptr;
    QLineEdit *txtLakeGrenze = nullptr;
    GrafikButton *cmdWave = nullptr;
    QTimer *tmrMAchLake = nullptr;
    QSlider *sldRainSnowAnzahl = nullptr;
    QSlider *SldRainSnowSpeed = nullptr;
    QLineEdit *txtRainSnowAnzahl = nullptr;
    QLineEdit *txtRainSnowSpeed = nullptr;
    GrafikButton *cmdAnimation = nullptr;
    QSlider *sldUnderwaterWavehigh = nullptr;
    QSlider *sldUnderwaterWaveWidth = nullptr;
    QSlider *sldUnderwaterSpeedDelay = nullptr;
    QSlider *sldUnderwaterSpeedFrames = nullptr;
    QLineEdit *txtUnderwaterWavehigh = nullptr;
    QLineEdit *txtUnderwaterWaveWidth = nullptr;
    QLineEdit *txtUnderwaterSpeedDelay = nullptr;
    QLineEdit *txtUnderwaterSpeedFrames = nullptr;
    GrafikButton *Command1 = nullptr;
    QSlider *sldPanoStartSpeed = nullptr;
    QSlider *sldPanoSpeedDelay = nullptr;
    QLineEdit *txtPanoStartSpeed = nullptr;
    QLineEdit *txtPanoSpeedDelay = nullptr;
    GrafikButton *cmdPanoAnimation = nullptr;

    void baueLakepanel(QWidget *Panel);
    void baueRainSnowpanel(QWidget *Panel);
    void baueUnderwaterpanel(QWidget *Panel);
    void bauePanopanel(QWidget *Panel);
    void verbinde();
    void zeigePanel(QWidget *Panel);
    // The rain or snow preview's particle count from the density slider and the preview's size.
    void setzeRegenAnzahl();
    // Takes the text of a number box, cleaned into 1..Max, and sets its slider.
    void zahlEingabe(QLineEdit *Feld, QSlider *Regler, int Max);

    QButtonGroup *m_effekte = nullptr;
};
