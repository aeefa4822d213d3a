#pragma once
// What the exporters of the browser tests share: a fresh program folder of their own, seeded as
// on a first start, the page HTML writer installed, and every message counted, kept and printed
// to stderr instead of shown.

#include "base/globals.h"
#include "base/message.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "platform/app_paths.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

class FixtureProgramm {
public:
    FixtureProgramm(int &argc, char **argv)
    {
        if (!ordner.isValid())
            return;
        qputenv("MIRVOMIRVO_HOME", ordner.path().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        AppPfad = apppaths::programFolder();
        apppaths::seedProgramFolder();
        setzeMeldungsHandler([this](const QString &text, int, const QString &) {
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
            ++meldungen;
            texte << text;
            return 0;
        });
        installiereSeitenHtmlSchreiber();
        installiereSuchdateiErzeuger();
        installiereHtmlMailSchritt();
    }

    bool bereit() const { return app != nullptr; }
    QString pfad() const { return ordner.path(); }

    int meldungen = 0;
    QStringList texte; // every message's text, in turn

private:
    QTemporaryDir ordner;
    std::unique_ptr<QGuiApplication> app;
};
