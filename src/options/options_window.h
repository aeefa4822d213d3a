#pragma once
// The options dialog frmVorlage: six tabs of program and album settings, the text formats of
// the album, the template buttons and the memory button. It shows the state of its windowless
// form (options_form.h) and hands every change to it.
//
// Opened from a menu it is modeless and exists once: a further opener selects its tab and
// raises it. Opened from the album explorer it is modal.

#include <QDialog>
#include <QMap>

#include <array>

class GrafikButton;
class Optionsformular;
class QLabel;
class QTabWidget;
class QTimer;

class frmVorlage : public QDialog {
    Q_OBJECT
public:
    explicit frmVorlage(QWidget *parent = nullptr);
    ~frmVorlage() override;

    Optionsformular &formular() { return *m_form; }

    // The control of a setting by its name (as options_form.h names it), or null.
    QWidget *steuerelement(const QString &Name) const { return m_steuer.value(Name); }
    // How often the window has filled itself (once per opening).
    int fuellungen() const { return m_fuellungen; }

    // Selects the tabs of an opener: Registerkarte the outer tab (0: none chosen), Unterkarte
    // the inner tab of a tab that holds tabs.
    void waehleKarten(int Registerkarte, int Unterkarte);

    void Timer1_Timer();
    void cmdOK_Click();
    void cmdTotalOK_Click();
    void cmdAbbrechen_Click();
    void cmdNeuerStandard_Click();
    void cmdNeueVorlage_Click();
    void cmdVorlageLaden_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QTabWidget *SSTab1 = nullptr;
    QTabWidget *SSTab2 = nullptr; // HTML
    QTabWidget *SSTab3 = nullptr; // Spezialseiten
    QTabWidget *SSTab4 = nullptr; // Bearbeiten
    GrafikButton *cmdTotalOK = nullptr;
    GrafikButton *cmdOK = nullptr;
    GrafikButton *cmdAbbrechen = nullptr;
    GrafikButton *cmdNeuerStandard = nullptr;
    GrafikButton *cmdNeueVorlage = nullptr;
    GrafikButton *cmdVorlageLaden = nullptr;
    GrafikButton *cmdSpeicherOptimieren = nullptr;
    // The one-shot timer of the fill, 10 ms after the window opens.
    QTimer *Timer1 = nullptr;

    void baue();
    QWidget *seiteHtml();
    QWidget *seiteFonts();
    QWidget *seiteSpezial();
    QWidget *seiteBearbeiten();
    QWidget *seiteVorlagen();
    QWidget *seiteStart();
    QWidget *haken(const QString &Name, const QString &Caption, QWidget *parent);
    QWidget *option(const QString &Name, const QString &Caption, QWidget *parent);
    QWidget *zahl(const QString &Name, QWidget *parent);
    QWidget *text(const QString &Name, QWidget *parent);
    QWidget *farbe(int k, QWidget *parent);
    void zeige(const QString &Name);

    Optionsformular *m_form;
    QMap<QString, QWidget *> m_steuer;
    std::array<QLabel *, 2> m_vorschau{};
    int m_fuellungen = 0;
};

// Opens the options dialog as an opener does (see frmVorlage::waehleKarten).
void zeigeOptionenfenster(int Registerkarte, int Unterkarte, bool Modal);
// The options dialog while it is open, or null.
frmVorlage *offenesOptionenfenster();
