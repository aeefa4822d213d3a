#pragma once
// Play mode's view of the windows above it, recorded: the media control's settings and
// commands in order, and services that keep the play and stop buttons, name the active page
// and record the pages opened by name. The page windows, when a test has them, are those the
// page windows' own services list.

#include "platform/sound/media_control.h"
#include "playmode/play_services.h"

#include <QStringList>

#include <map>

// The calls in order as "Command Close", "DeviceType sequencer", "FileName a.mid" ...
class Medienrekorder : public Mediensteuerung {
public:
    QStringList aufrufe;
    QString deviceType;
    bool tonausgabe = true;

    void setCommand(const QString &Command) override { aufrufe << QStringLiteral("Command ") + Command; }
    void setNotify(bool Notify) override { aufrufe << QStringLiteral("Notify %1").arg(Notify); }
    void setWait(bool Wait) override { aufrufe << QStringLiteral("Wait %1").arg(Wait); }
    void setShareable(bool Shareable) override { aufrufe << QStringLiteral("Shareable %1").arg(Shareable); }
    QString DeviceType() const override { return deviceType; }
    void setDeviceType(const QString &DeviceType) override
    {
        deviceType = DeviceType;
        aufrufe << QStringLiteral("DeviceType ") + DeviceType;
    }
    void setFileName(const QString &FileName) override { aufrufe << QStringLiteral("FileName ") + FileName; }
    bool hatTonausgabe() const override { return tonausgabe; }

    // The files the music was started with, in order; "" for each stop alone.
    QStringList musik() const
    {
        QStringList m;
        for (const QString &a : aufrufe) {
            if (a == QLatin1String("Command Close"))
                m << QString();
            else if (a.startsWith(QLatin1String("FileName ")))
                m.last() = a.mid(9);
        }
        return m;
    }
};

// Services with their own buttons 21 and 22, a fixed active page (slot and caption), and the
// pages opened by name recorded as "Name Versatz"; no page windows.
class Spielrekorder : public Spieldienste {
public:
    std::map<int, bool> enabled;
    int aktiveSeite = 0;
    QString aktiveCaption;
    QStringList geoeffnet;
    Medienrekorder medien;

    bool ToolbarEnabled(int Nummer) override { return enabled.count(Nummer) && enabled[Nummer]; }
    void SetzeToolbarEnabled(int Nummer, bool Enabled) override { enabled[Nummer] = Enabled; }
    int AktiveSeite() override { return aktiveSeite; }
    QString AktiveCaption() override { return aktiveCaption; }
    void GeheZuSeite(const QString &Name, int Versatz) override
    {
        geoeffnet << QStringLiteral("%1 %2").arg(Name).arg(Versatz);
    }
    Mediensteuerung *MMControl1() override { return &medien; }
    // The hints given, in order.
    QStringList hinweise;
    void ZeigeHinweis(const QString &Text) override { hinweise << Text; }
};
