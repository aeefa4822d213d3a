/*
 * Drives the properties window of a file or folder, once by building it directly and once through
 * ShowFileProperties, with the session bus made unreachable first. Before each test a scratch
 * folder is built anew with one subfolder and one 2048-byte file, and windows still open
 * afterwards are deleted. The checks find windows and their values by object name, so renaming a
 * widget breaks them.
 */
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "shell/file_properties.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

class TstFileProperties : public QObject {
    Q_OBJECT

    QString m_dir;

    // Hidden windows are left out, so a dialog that is closed but not yet destroyed no longer
    // counts.
    static QList<QDialog *> offeneFenster()
    {
        QList<QDialog *> out;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("Eigenschaften") && w->isVisible())
                out.append(qobject_cast<QDialog *>(w));
        }
        return out;
    }

    // A missing label gives "<fehlt>", which keeps it apart from a label that is there but empty.
    static QString wert(QDialog *d, const char *name)
    {
        auto *l = d->findChild<QLabel *>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<fehlt>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No desktop file manager to answer: the program's own window is shown.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mirvomirvo-test-bus");
    }

    void init()
    {
        // cleanPath drops trailing slashes, so m_dir ends in exactly one and names can be appended
        // directly.
        m_dir = QDir::cleanPath(testenv::root() + QStringLiteral("eigenschaften")) + QLatin1Char('/');
        QDir(m_dir).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir + QStringLiteral("Ordner")));
        QFile f(m_dir + QStringLiteral("Bild 1.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'x'));
    }

    void cleanup()
    {
        // Runs after a failed check too, so a window left by one test cannot be counted by the
        // next.
        for (QDialog *d : offeneFenster())
            delete d;
    }

    void ownWindowShowsNameFolderSizeAndDates()
    {
        // The QPointer turns null when the dialog is destroyed, which the wait after close()
        // relies on.
        QPointer<QDialog> d = zeigeEigenschaftenFenster(m_dir + QStringLiteral("Bild 1.jpg"), nullptr);
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), QStringLiteral("Eigenschaften von Bild 1.jpg"));
        QCOMPARE(wert(d, "name"), QStringLiteral("Bild 1.jpg"));
        QCOMPARE(wert(d, "ordner") + QLatin1Char('/'), m_dir);
        QVERIFY2(wert(d, "groesse").contains(QStringLiteral("2.048 Bytes")), qPrintable(wert(d, "groesse")));
        QVERIFY(!wert(d, "geaendert").isEmpty() && wert(d, "geaendert") != QLatin1String("<fehlt>"));
        // Closing destroys it.
        d->close();
        QTRY_VERIFY(d.isNull());

        QPointer<QDialog> o = zeigeEigenschaftenFenster(m_dir + QStringLiteral("Ordner"), nullptr);
        QVERIFY(o);
        QCOMPARE(wert(o, "typ"), QStringLiteral("Ordner"));
        QCOMPARE(o->findChild<QLabel *>(QStringLiteral("groesse")), nullptr);
    }

    void missingPathShowsNothing()
    {
        QCOMPARE(zeigeEigenschaftenFenster(m_dir + QStringLiteral("fehlt.jpg"), nullptr), nullptr);
        QCOMPARE(zeigeEigenschaftenFenster(QString(), nullptr), nullptr);
        ShowFileProperties(m_dir + QStringLiteral("fehlt.jpg"), nullptr);
        ShowFileProperties(QString(), nullptr);
        QCoreApplication::processEvents();
        QVERIFY(offeneFenster().isEmpty());
    }

    void withoutAFileManagerTheOwnWindowOpens()
    {
        QWidget besitzer;
        ShowFileProperties(m_dir + QStringLiteral("Bild 1.jpg"), &besitzer);
        // The window need not exist yet when ShowFileProperties returns, so the check polls for
        // it.
        QTRY_COMPARE(offeneFenster().size(), 1);
        QCOMPARE(offeneFenster().front()->parentWidget(), &besitzer);
        QCOMPARE(wert(offeneFenster().front(), "name"), QStringLiteral("Bild 1.jpg"));
    }
};

MM_QTEST_REGISTER(tst_file_properties, TstFileProperties)
#include "tst_file_properties.moc"
