#pragma once
// The video maker frmAVImaker: turns the browser's selected pictures into BMP frames in a folder
// of its own below "AVITemp", lists them, and writes them as an AVI video at the chosen rate,
// uncompressed or as Motion-JPEG (the "Kompression" dialog).

#include "batchtools/core/avi_frames.h"
#include "browser/browser_tools.h"

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

// The open and save dialogs of the video maker; the program installs its file dialog
// (cFileDlg), tests a recorder. An empty path is a cancel.
struct AviDateiwahl {
    bool speichern = false;
    QWidget *owner = nullptr;
    QString titel;
    QString start;   // folder or file to start at
    QString filter;  // "Name|*.ext:Name|*.ext"
    QString endung;  // default extension
    QString name;    // proposed name
};
using AviDateiwaehler = std::function<QString(const AviDateiwahl &)>;
void setzeAviDateiwaehler(AviDateiwaehler w);

// The choice of the video's format: "Unkomprimiert" or "Motion-JPEG" with its quality.
class FrmKompression : public QDialog {
    Q_OBJECT
public:
    explicit FrmKompression(QWidget *parent = nullptr);
    avimaker::Einstellung einstellung() const;

private:
    // The controls; tests reach them by their object names.
    QRadioButton *optUnkomprimiert = nullptr;
    QRadioButton *optMotionJpeg = nullptr;
    QSpinBox *txtQualitaet = nullptr;
};

class FrmAVImaker : public QDialog {
    Q_OBJECT
public:
    explicit FrmAVImaker(const BrowserWerkzeugKontext &kontext, QWidget *parent = nullptr);
    ~FrmAVImaker() override;

    // The frame folder of this window (ends with '/'), and the frame files it made there.
    const QString &frameOrdner() const { return m_ordner; }
    const QStringList &gemachteFrames() const { return m_gemacht; }
    bool konvertierungFertig() const { return m_fertig; }
    // Every width the growing bar took, for tests.
    QList<int> balkenBreiten;

    // Adds the BMP file as a frame. A picture of another format is refused: said at once, or,
    // given `abweichend`, noted there under the name `name` (the file's own when empty) for
    // one message about all of them.
    void leseBitmap(const QString &Datei, QList<avimaker::Abweichung> *abweichend = nullptr,
                    const QString &name = QString());
    void cmdFileOpen_Click();
    void cmdClearList_Click();
    void cmdWriteAVI_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void ordneAn();

private:
    // The controls; tests reach them by their object names.
    QListWidget *lstDIBList = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *imgPreview = nullptr;
    QLabel *lblFPS = nullptr;
    QLineEdit *txtFPS = nullptr;
    QPushButton *cmdWriteAVI = nullptr;
    QPushButton *cmdFileOpen = nullptr;
    QPushButton *cmdClearList = nullptr;
    QWidget *Picture1 = nullptr; // the wait panel
    QLabel *lblWarten = nullptr;
    QFrame *Shape1 = nullptr;
    QFrame *Shape2 = nullptr;
    QTimer *Timer1 = nullptr;    // the conversion, once, 500 ms after the window is shown

    void Timer1_Timer();
    void zeigeVorschau(const QString &Datei);

    BrowserWerkzeugKontext m_kontext;
    avimaker::FrameFormat m_format;
    QString m_ordner;
    QStringList m_gemacht;
    QString m_letzteBmp;
    bool m_gezeigt = false;
    bool m_laeuft = false;
    bool m_fertig = false;
};

// The browser's command "MakeAVI": shows the video maker modally.
void oeffneAviMakerFenster(const BrowserWerkzeugKontext &kontext);
