#pragma once
// Driving an open QFileDialog from a test.

#include "common/modal_helper.h"
#include "common/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace modalhelper {

// Types `eingabe` into the dialog's name field and accepts. Typing replaces the highlighted
// file, as it does when the name field has the focus (it need not have it on the offscreen
// platform). A question the dialog asks on accepting (overwrite, missing file) is not
// expected: it is reported and answered so that the test goes on and fails on its result.
inline void tippeUndNimmAn(QFileDialog *d, const QString &eingabe)
{
    if (auto *liste = d->findChild<QListView *>(QStringLiteral("listView")))
        liste->selectionModel()->clearSelection();
    d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(eingabe);
    QTimer::singleShot(2000, [] {
        if (auto *frage = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            qWarning() << "unexpected question:" << frage->text();
            frage->reject();
        }
    });
    QMetaObject::invokeMethod(d, "accept");
}

// What a file dialog showed when it came up.
struct Dateidialoganblick {
    bool gesehen = false;
    QString titel;
    QString ordner;
    QString name; // the name field
    QStringList filter;
    QString eintrag; // the filter entry shown as selected
    QFileDialog::FileMode modus = QFileDialog::AnyFile;
    bool fragtVorUeberschreiben = false;
};

// Acts on the next file dialog: notes what it shows into `anblick`, picks filter entry
// `eintrag` (from 1; 0 leaves it), types `eingabe` and accepts, or cancels when `eingabe` is
// null.
inline void beantworteDateidialog(const QString &eingabe, Dateidialoganblick *anblick = nullptr, int eintrag = 0)
{
    wennOffen<QFileDialog>([=](QFileDialog *d) {
        if (anblick) {
            anblick->gesehen = true;
            anblick->titel = d->windowTitle();
            anblick->ordner = d->directory().absolutePath();
            const auto *feld = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            anblick->name = feld ? feld->text() : QStringLiteral("<kein Feld>");
            anblick->filter = d->nameFilters();
            anblick->eintrag = d->selectedNameFilter();
            anblick->modus = d->fileMode();
            anblick->fragtVorUeberschreiben = !d->testOption(QFileDialog::DontConfirmOverwrite);
        }
        if (eingabe.isNull()) {
            d->reject();
            return;
        }
        if (eintrag > 0)
            d->selectNameFilter(d->nameFilters().value(eintrag - 1));
        tippeUndNimmAn(d, eingabe);
    });
}

// The folder `name` below the test root, made afresh and empty, into `ordner` (ending with '/').
inline void frischerOrdner(const QString &name, QString &ordner)
{
    ordner = QDir::cleanPath(testenv::root() + name) + QLatin1Char('/');
    QDir(ordner).removeRecursively();
    QVERIFY(QDir().mkpath(ordner));
}

// A file of one byte at `pfad`.
inline void legeDateiAn(const QString &pfad)
{
    QFile f(pfad);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(pfad));
    f.write("x");
}

} // namespace modalhelper
