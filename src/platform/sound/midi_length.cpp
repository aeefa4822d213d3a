#include "platform/sound/midi_length.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// A reader over the bytes of one chunk that never reads past its end.
struct Leser {
    const unsigned char *p;
    const unsigned char *ende;

    bool leer() const { return p >= ende; }
    bool byte(std::uint32_t &b)
    {
        if (leer())
            return false;
        b = *p++;
        return true;
    }
    // A variable-length number: seven bits a byte, at most four bytes.
    bool zahl(std::uint32_t &n)
    {
        n = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t b = 0;
            if (!byte(b))
                return false;
            n = (n << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool ueberspringe(std::uint32_t n)
    {
        if (std::uint64_t(ende - p) < n)
            return false;
        p += n;
        return true;
    }
};

std::uint32_t gross32(const unsigned char *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

struct Tempo {
    std::uint64_t tick;
    std::uint32_t mikrosekunden; // per quarter note
};

// Reads one track: its tempo changes into tempi; returns the tick of its last event.
std::uint64_t leseSpur(Leser l, std::vector<Tempo> &tempi)
{
    std::uint64_t tick = 0;
    std::uint64_t letzter = 0;
    std::uint32_t laufend = 0; // running status, 0 for none
    while (!l.leer()) {
        std::uint32_t delta = 0;
        std::uint32_t status = 0;
        if (!l.zahl(delta) || !l.byte(status))
            break;
        tick += delta;
        if (status < 0x80) {
            if (laufend == 0)
                break;
            --l.p; // the byte is the first data byte of the running status
            status = laufend;
        }
        if (status == 0xFF) {
            std::uint32_t art = 0, laenge = 0;
            if (!l.byte(art) || !l.zahl(laenge))
                break;
            const unsigned char *daten = l.p;
            if (!l.ueberspringe(laenge))
                break;
            letzter = tick;
            laufend = 0;
            if (art == 0x51 && laenge == 3)
                tempi.push_back({tick, std::uint32_t(daten[0]) << 16 | std::uint32_t(daten[1]) << 8 | daten[2]});
            if (art == 0x2F)
                break;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t laenge = 0;
            if (!l.zahl(laenge) || !l.ueberspringe(laenge))
                break;
            letzter = tick;
            laufend = 0;
            continue;
        }
        if (status > 0xF0)
            break; // no other system message belongs in a file
        const std::uint32_t art = status & 0xF0;
        if (!l.ueberspringe(art == 0xC0 || art == 0xD0 ? 1 : 2))
            break;
        laufend = status;
        letzter = tick;
    }
    return letzter;
}

} // namespace

std::optional<double> midiSpieldauer(const QByteArray &Daten)
{
    const auto *anfang = reinterpret_cast<const unsigned char *>(Daten.constData());
    const auto *ende = anfang + Daten.size();
    const unsigned char *p = anfang;
    // An RMID file carries the MIDI file in its "data" chunk.
    if (Daten.size() >= 20 && Daten.startsWith("RIFF") && Daten.mid(8, 4) == "RMID" && Daten.mid(12, 4) == "data")
        p = anfang + 20;
    if (ende - p < 14 || std::string_view(reinterpret_cast<const char *>(p), 4) != "MThd")
        return std::nullopt;
    const std::uint32_t kopfLaenge = gross32(p + 4);
    const std::uint32_t teilung = std::uint32_t(p[12]) << 8 | p[13];
    if (kopfLaenge < 6 || teilung == 0 || std::uint64_t(ende - p - 8) < kopfLaenge)
        return std::nullopt;
    p += 8 + kopfLaenge;

    std::vector<Tempo> tempi;
    std::uint64_t letzter = 0;
    while (ende - p >= 8) {
        const std::uint32_t laenge = gross32(p + 4);
        const bool spur = std::string_view(reinterpret_cast<const char *>(p), 4) == "MTrk";
        p += 8;
        const unsigned char *spurEnde = std::uint64_t(ende - p) < laenge ? ende : p + laenge;
        if (spur)
            letzter = std::max(letzter, leseSpur(Leser{p, spurEnde}, tempi));
        p = spurEnde;
    }

    if (teilung & 0x8000) {
        // Frames a second (29 stands for 29.97) and ticks a frame: the tempo does not count.
        const int bilder = -int(static_cast<signed char>(teilung >> 8));
        const double proSekunde = (bilder == 29 ? 29.97 : double(bilder)) * double(teilung & 0xFF);
        if (proSekunde <= 0)
            return std::nullopt;
        return double(letzter) / proSekunde;
    }
    std::stable_sort(tempi.begin(), tempi.end(), [](const Tempo &a, const Tempo &b) { return a.tick < b.tick; });
    double sekunden = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = 500000; // 120 beats a minute until the file says otherwise
    for (const Tempo &t : tempi) {
        if (t.tick >= letzter)
            break;
        sekunden += double(t.tick - tick) * tempo / 1e6 / teilung;
        tick = t.tick;
        tempo = t.mikrosekunden;
    }
    sekunden += double(letzter - tick) * tempo / 1e6 / teilung;
    return sekunden;
}
