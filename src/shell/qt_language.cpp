/*
 * Puts Qt's own texts and the system texts into German or English; the German translator is loaded
 * at the first call and kept for later switches.
 */
#include "shell/qt_language.h"

#include "platform/system_error.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void setzeQtSprache(const QString &Sprache)
{
    static QTranslator *deutsch = nullptr;
    if (!deutsch) {
        deutsch = new QTranslator(QCoreApplication::instance());
        if (!deutsch->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            qWarning("Qt's German texts (qtbase_de.qm) are not installed; its dialogs speak English");
    }
    // Taking it out first keeps a repeated German call from installing it twice.
    QCoreApplication::removeTranslator(deutsch);
    setzeSystemtextEnglisch(Sprache == QLatin1String("englisch"));
    // English is what Qt's texts are written in.
    if (Sprache != QLatin1String("englisch"))
        QCoreApplication::installTranslator(deutsch);
}
