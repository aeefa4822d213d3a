#pragma once
// Decodes refused as a failing decoding helper refuses them, for the tests of what keeps a
// refusal: the kinds of refusal in a table, each with whether it tells of the moment or of the
// file's bytes, and a fault put into every decode of a file while it lives.

#include "picture/decoding_helper.h"
#include "picture/refusal_reasons.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <optional>
#include <ostream>
#include <vector>

namespace dekodierfehler {

// A kind of refusal as the table of the tests gives it.
struct Art {
    refusal::Kind art;
    bool vomAugenblick; // no verdict on the file: read again when shown again
    const char *name; // the kind's name, as a test case is named after it
};

// A test case's parameter is named by its kind.
inline void PrintTo(const Art &a, std::ostream *os)
{
    *os << a.name;
}

// Every kind a decode of a file that is there can be refused with: those of the moment (the
// decoder ended, took too long or could not be started, the system refused a process, memory ran
// short, the file could not be opened) and those of the file's bytes.
inline const std::vector<Art> &arten()
{
    static const std::vector<Art> a{
        {refusal::Kind::DecoderEnded, true, "DecoderEnded"},
        {refusal::Kind::TookTooLong, true, "TookTooLong"},
        {refusal::Kind::DecoderNotStarted, true, "DecoderNotStarted"},
        {refusal::Kind::SystemRefusedProcess, true, "SystemRefusedProcess"},
        {refusal::Kind::NotEnoughMemory, true, "NotEnoughMemory"},
        {refusal::Kind::CannotOpen, true, "CannotOpen"},
        {refusal::Kind::Damaged, false, "Damaged"},
        {refusal::Kind::CutShort, false, "CutShort"},
        {refusal::Kind::TooLargeForItsBytes, false, "TooLargeForItsBytes"},
        {refusal::Kind::CompressionNotRead, false, "CompressionNotRead"},
        {refusal::Kind::TooManyScans, false, "TooManyScans"},
        {refusal::Kind::TooLarge, false, "TooLarge"},
        {refusal::Kind::NotAPicture, false, "NotAPicture"},
    };
    return a;
}

// While it lives, every decode of a file (decodinghelper::decodeFile, on any thread) is counted
// and, while a refusal is set, refused with it.
class Ausfall {
public:
    explicit Ausfall(std::optional<refusal::Kind> art = std::nullopt)
    {
        setze(art);
        decodinghelper::setDecodeFaultSeam([this](const QString &pfad, refusal::Refusal &r) {
            QMutexLocker lock(&m_mutex);
            ++m_gelesen[pfad];
            if (!m_art)
                return false;
            r = refusal::Refusal{*m_art, QStringLiteral("[Test] Ausfall beim Lesen von ") + pfad};
            return true;
        });
    }
    ~Ausfall() { decodinghelper::setDecodeFaultSeam({}); }
    Ausfall(const Ausfall &) = delete;
    Ausfall &operator=(const Ausfall &) = delete;

    // The refusal of every decode from now on; none lets them run.
    void setze(std::optional<refusal::Kind> art)
    {
        QMutexLocker lock(&m_mutex);
        m_art = art;
    }
    // How often a decode of the file was asked for.
    int gelesen(const QString &pfad) const
    {
        QMutexLocker lock(&m_mutex);
        return m_gelesen.value(pfad);
    }

private:
    mutable QMutex m_mutex;
    std::optional<refusal::Kind> m_art;
    QHash<QString, int> m_gelesen;
};

} // namespace dekodierfehler
