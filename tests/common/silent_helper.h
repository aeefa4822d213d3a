#pragma once
// A decoding helper that says nothing, for the tests of what a window does while it waits for
// one. While it lives, each read of a file whose path holds the name given (and each turn, where asked
// for) goes to a real helper that works a moment and then sleeps, until the waiting thread breaks
// the wait off or the helper's wall clock of the seconds given runs out; the read or the turn is
// refused as that helper's job was. What the test does meanwhile is posted to the window thread
// as each wait begins: it runs only where that thread serves its windows while it waits, and then
// finds the wait still going on (wartet()). Made and ended on the window thread.

#include "common/refusal_text.h"
#include "picture/decoding_helper.h"
#include "picture/refusal_reasons.h"

#include <QApplication>
#include <QCursor>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

class SchweigenderHelfer {
public:
    // Reads of files whose path holds `name`; only those of the thread that makes it where
    // `nurHier` is set (the others read as usual).
    SchweigenderHelfer(QString name, int sekunden, std::function<void()> derweil, bool auchDrehungen = false,
                       bool nurHier = false)
        : m_name(std::move(name))
        , m_sekunden(sekunden)
        , m_derweil(std::move(derweil))
        , m_nurHier(nurHier)
    {
        decodinghelper::setDecodeFaultSeam([this](const QString &pfad, refusal::Refusal &r) {
            if (!pfad.contains(m_name) || (m_nurHier && std::this_thread::get_id() != m_thread))
                return false;
            r = schweige();
            return true;
        });
        if (auchDrehungen)
            decodinghelper::setTurnFaultSeam([this](refusal::Refusal &r) {
                r = schweige();
                return true;
            });
    }
    ~SchweigenderHelfer()
    {
        decodinghelper::setDecodeFaultSeam({});
        decodinghelper::setTurnFaultSeam({});
    }
    SchweigenderHelfer(const SchweigenderHelfer &) = delete;
    SchweigenderHelfer &operator=(const SchweigenderHelfer &) = delete;

    // Whether a wait for the silent helper is going on.
    bool wartet() const { return m_wartet.load(); }
    // How many waits for it began, and how many ended.
    int begonnen() const { return m_begonnen.load(); }
    int beendet() const { return m_beendet.load(); }
    // How the last wait ended.
    refusal::Refusal letzte() const
    {
        QMutexLocker lock(&m_mutex);
        return m_letzte;
    }

private:
    refusal::Refusal schweige()
    {
        ++m_begonnen;
        m_wartet = true;
        if (m_derweil)
            QMetaObject::invokeMethod(m_kontext.get(), m_derweil, Qt::QueuedConnection);
        QString antwort;
        decodinghelper::runTestJob(decodinghelper::TestJob::Sleep, {0, 0, m_sekunden}, QString(), antwort);
        refusal::Refusal r;
        if (!refusaltext::read(antwort, r))
            r = {refusal::Kind::DecoderEnded, QStringLiteral("[Test] the silent helper answered: ") + antwort};
        {
            QMutexLocker lock(&m_mutex);
            m_letzte = r;
        }
        m_wartet = false;
        ++m_beendet;
        return r;
    }

    const QString m_name;
    const int m_sekunden;
    const std::function<void()> m_derweil;
    const bool m_nurHier;
    const std::thread::id m_thread = std::this_thread::get_id();
    // What is posted and not run yet goes with it.
    const std::unique_ptr<QObject> m_kontext = std::make_unique<QObject>();
    std::atomic<bool> m_wartet{false};
    std::atomic<int> m_begonnen{0};
    std::atomic<int> m_beendet{0};
    mutable QMutex m_mutex;
    refusal::Refusal m_letzte;
};

// The data of a window test that waits for a silent helper, a row for each way the wait ends: Esc
// breaks it off ("esc", the helper silent for "sekunden" long), or the helper's wall clock runs
// out; "art" is the refusal::Kind the read is left with.
inline void escOderZeitablauf()
{
    QTest::addColumn<bool>("esc");
    QTest::addColumn<int>("sekunden");
    QTest::addColumn<int>("art");
    QTest::newRow("Esc") << true << 600 << int(refusal::Kind::BrokenOff);
    QTest::newRow("out of time") << false << 1 << int(refusal::Kind::TookTooLong);
}

// A silent helper whose waits are watched: as each begins, what the window thread sees is noted
// (whether the wait goes on, the override cursor), `auch` runs where given, and Esc goes to the
// window given (none: no key), which the wait takes first whichever window has the keyboard.
class EscImSchweigen {
public:
    EscImSchweigen(QString name, QWidget *empfaenger, int sekunden = 600, std::function<void()> auch = {})
        : m_empfaenger(empfaenger)
        , m_auch(std::move(auch))
        , helfer(std::move(name), sekunden, [this] {
            wartete = helfer.wartet();
            if (const QCursor *c = QApplication::overrideCursor())
                zeiger = c->shape();
            if (m_auch)
                m_auch();
            if (m_empfaenger)
                QTest::keyClick(m_empfaenger.data(), Qt::Key_Escape);
        })
    {
    }

private:
    const QPointer<QWidget> m_empfaenger;
    const std::function<void()> m_auch;

public:
    // Whether the wait went on when the last one began, and the cursor shown then.
    bool wartete = false;
    Qt::CursorShape zeiger = Qt::ArrowCursor;
    SchweigenderHelfer helfer;
};
