#pragma once
// Driving an open QFileDialog from a test.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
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

} // namespace modalhelper
