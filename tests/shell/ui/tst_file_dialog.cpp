/*
 * Checks cFileDlg, a dialog object whose properties serve as input before a call and as output
 * after it. The tests set filter, folder and options, arrange an answer, call VBGetOpenFileName or
 * VBGetSaveFileName, and then read the results and the changed properties back. Both calls return
 * true for a choice and false for a cancel, and fill in a full path and a bare file name. Since a
 * call rewrites the filter, the entry index and the flags, the same object behaves differently the
 * next time it is used.
 */
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/file_dialog_driver.h"
#include "common/modal_helper.h"
#include "base/dialog_filter.h"
#include "base/shell_helpers.h"
#include "shell/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTest>

using modalhelper::beantworteDateidialog;

using Anblick = modalhelper::Dateidialoganblick;

class TstFileDialog : public QObject {
    Q_OBJECT

    QString m_dir;

    void datei(const QString &name) { modalhelper::legeDateiAn(m_dir + name); }

private Q_SLOTS:
    void initTestCase()
    {
        // Must be set before the first dialog, so that Qt's own one appears and the driver can
        // operate it.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void init()
    {
        // Fills m_dir with a new folder for each slot. The path ends in a slash, which is why the
        // comparisons below add one to the folder the dialog reports.
        modalhelper::frischerOrdner(QStringLiteral("dateidialog"), m_dir);
    }

    // The other slots build on these defaults without setting them again: files must exist,
    // overwriting is asked about, and only one file can be chosen. Flags is still 0, because the
    // properties are turned into bits only when a dialog is run.
    void newObjectStartsInTheDocumentsFolder()
    {
        cFileDlg dlg;
        QCOMPARE(dlg.InitDirectory, HoleSpezialOrdner(spezialordner::Dokumente));
        QVERIFY(!dlg.InitDirectory.isEmpty());
        QCOMPARE(dlg.DlgTitle, QStringLiteral("MirvoMirvo"));
        QVERIFY(dlg.FileMustExist && dlg.HideReadOnly && dlg.OverwritePrompt);
        QVERIFY(!dlg.MultiSelect && !dlg.ReadOnly);
        QCOMPARE(dlg.FilterIndex, 0);
        QCOMPARE(dlg.Flags, 0);
    }

    void colonsSeparateLikeBarsAndTheChosenEntryIsKeptAlone()
    {
        datei(QStringLiteral("bild.dib"));
        // Both spellings must give the same two entries, so the whole sequence runs once with a
        // colon and once with a bar between them.
        for (const QString &filter :
             {QStringLiteral("BMP Files|*.bmp:DIB Files|*.dib"), QStringLiteral("BMP Files|*.bmp|DIB Files|*.dib")}) {
            cFileDlg dlg;
            dlg.Filter = filter;
            dlg.FilterIndex = 1;
            dlg.InitDirectory = m_dir;
            dlg.DlgTitle = QStringLiteral("Wähle Datei zum Öffnen der Druckvorlage");
            QString name, titel;
            Anblick a;
            // The dialog opens on entry 1, as FilterIndex says, and the 2 makes the answer switch
            // to the second entry before accepting.
            beantworteDateidialog(QStringLiteral("bild.dib"), &a, 2);
            QVERIFY(dlg.VBGetOpenFileName(name, titel));
            QVERIFY(a.gesehen);
            QCOMPARE(a.titel, QStringLiteral("Wähle Datei zum Öffnen der Druckvorlage"));
            QCOMPARE(a.ordner + QLatin1Char('/'), m_dir);
            QCOMPARE(a.filter.size(), 2);
            QCOMPARE(a.eintrag, qtFilterWithoutDetails(a.filter.first()));
            QCOMPARE(a.modus, QFileDialog::ExistingFile); // FileMustExist
            QCOMPARE(name, m_dir + QStringLiteral("bild.dib"));
            QCOMPARE(titel, QStringLiteral("bild.dib"));
            QCOMPARE(dlg.FilterIndex, 2);
            // The two-entry filter has been replaced by the chosen pair alone, with a null
            // character between description and pattern.
            QCOMPARE(dlg.Filter, QStringLiteral("DIB Files") + QChar(0) + QStringLiteral("*.dib"));
            // InitDirectory now holds the full path of the file and not just its folder. The next
            // dialog must still open in the folder that contains it, as checked below.
            QCOMPARE(dlg.InitDirectory, m_dir + QStringLiteral("bild.dib"));
            QVERIFY(dlg.Flags & ofn::FileMustExist);

            // The next dialog of the same object offers only that entry, in the folder
            // where the last one ended.
            Anblick b;
            beantworteDateidialog(QString(), &b);
            QVERIFY(!dlg.VBGetOpenFileName(name, titel));
            QCOMPARE(b.filter, toQtNameFilters({{QStringLiteral("DIB Files"), QStringLiteral("*.dib")}}));
            QCOMPARE(b.ordner + QLatin1Char('/'), m_dir);
        }
    }

    // Name, title, filter, flags and index are all given values beforehand, so that the clearing
    // can be seen. Only InitDirectory survives a cancel, and opening and saving must behave alike.
    void cancelEmptiesTheResults()
    {
        for (const bool speichern : {false, true}) {
            cFileDlg dlg;
            dlg.Filter = QStringLiteral("AVI Files|*.avi");
            dlg.FilterIndex = 1;
            dlg.Flags = ofn::ReadOnly;
            dlg.InitDirectory = m_dir;
            QString name = QStringLiteral("film.avi"), titel = QStringLiteral("film.avi");
            beantworteDateidialog(QString());
            QVERIFY(!(speichern ? dlg.VBGetSaveFileName(name, titel) : dlg.VBGetOpenFileName(name, titel)));
            QCOMPARE(name, QString());
            QCOMPARE(titel, QString());
            QCOMPARE(dlg.Filter, QString());
            QCOMPARE(dlg.Flags, 0);
            QCOMPARE(dlg.FilterIndex, 0);
            QCOMPARE(dlg.InitDirectory, m_dir); // unchanged
        }
    }

    void saveDialogAddsTheDefaultExtension()
    {
        // eingabe is what is typed, ergebnis the file name expected in m_dir. With "avi" as
        // default, "film" becomes "film.avi", while "film.mpg" is left alone.
        struct Fall {
            QString eingabe;
            QString ergebnis;
        };
        const Fall faelle[] = {
            {QStringLiteral("film"), QStringLiteral("film.avi")},
            {QStringLiteral("film.avi"), QStringLiteral("film.avi")},
            {QStringLiteral("film.mpg"), QStringLiteral("film.mpg")}, // an extension of its own stays
        };
        for (const Fall &f : faelle) {
            cFileDlg dlg;
            dlg.Filter = QStringLiteral("AVI Files|*.avi");
            dlg.FilterIndex = 1;
            dlg.DefaultExt = QStringLiteral("avi");
            dlg.InitDirectory = m_dir;
            dlg.DlgTitle = QStringLiteral("Dateiname zum Speichern des AVI");
            QString name, titel;
            Anblick a;
            beantworteDateidialog(f.eingabe, &a);
            QVERIFY(dlg.VBGetSaveFileName(name, titel));
            QCOMPARE(name, m_dir + f.ergebnis);
            QCOMPARE(titel, f.ergebnis);
            QVERIFY(a.fragtVorUeberschreiben);
            QCOMPARE(a.titel, QStringLiteral("Dateiname zum Speichern des AVI"));
            // Neither property was set in this slot. Both bits come from the defaults of a new
            // object.
            QVERIFY(dlg.Flags & ofn::OverwritePrompt);
            QVERIFY(dlg.Flags & ofn::HideReadOnly);
        }
        // Without a default extension the name comes back as typed.
        cFileDlg ohne;
        ohne.InitDirectory = m_dir;
        QString name, titel;
        beantworteDateidialog(QStringLiteral("film"));
        QVERIFY(ohne.VBGetSaveFileName(name, titel));
        QCOMPARE(name, m_dir + QStringLiteral("film"));
    }

    void saveDialogAsksBeforeOverwritingOnlyWhenToldTo()
    {
        // The file has to exist, since only then could a question about overwriting come up. With
        // the property off, the name is accepted straight away.
        datei(QStringLiteral("da.bmp"));
        cFileDlg dlg;
        dlg.OverwritePrompt = false;
        dlg.InitDirectory = m_dir;
        QString name, titel;
        Anblick a;
        beantworteDateidialog(QStringLiteral("da.bmp"), &a);
        QVERIFY(dlg.VBGetSaveFileName(name, titel));
        QVERIFY(!a.fragtVorUeberschreiben);
        QCOMPARE(name, m_dir + QStringLiteral("da.bmp"));
        QVERIFY(!(dlg.Flags & ofn::OverwritePrompt));
    }

    void openFlagsFollowTheProperties()
    {
        datei(QStringLiteral("a.bmp"));
        cFileDlg dlg;
        dlg.InitDirectory = m_dir;
        // Without this requirement the dialog runs in the AnyFile mode, and "neu.bmp", which does
        // not exist, can be accepted.
        dlg.FileMustExist = false;
        dlg.ReadOnly = true;
        dlg.Flags = ofn::EnableHook | ofn::EnableTemplate;
        QString name, titel;
        Anblick a;
        beantworteDateidialog(QStringLiteral("neu.bmp"), &a);
        QVERIFY(dlg.VBGetOpenFileName(name, titel));
        QCOMPARE(a.modus, QFileDialog::AnyFile);
        QCOMPARE(name, m_dir + QStringLiteral("neu.bmp"));
        // The hook and template bits never reach the dialog; the read-only mark comes back.
        QCOMPARE(dlg.Flags, ofn::ReadOnly | ofn::HideReadOnly);
        QVERIFY(dlg.ReadOnly);

        // MultiSelect together with the default FileMustExist gives the ExistingFiles mode. When
        // just one file is picked, the result is still its plain full path.
        cFileDlg mehrere;
        mehrere.InitDirectory = m_dir;
        mehrere.MultiSelect = true;
        Anblick m;
        beantworteDateidialog(QStringLiteral("a.bmp"), &m);
        QVERIFY(mehrere.VBGetOpenFileName(name, titel));
        QCOMPARE(m.modus, QFileDialog::ExistingFiles);
        QCOMPARE(name, m_dir + QStringLiteral("a.bmp"));
    }
};

MM_QTEST_REGISTER(tst_file_dialog, TstFileDialog)
#include "tst_file_dialog.moc"
