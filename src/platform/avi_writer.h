#pragma once
// A small RIFF AVI writer: one video stream, every frame a key frame. The file starts as a
// plain AVI (RIFF "AVI " with its "idx1"); when that first segment would pass the segment
// limit (1 GiB), it is closed with its idx1 and the video goes on as OpenDML (AVI 2.0):
// further RIFF "AVIX" segments below the limit, one standard index "ix00" per segment, a
// super index "indx" in the stream header and the total frame count in "dmlh".
//
// The video is written into a temporary file beside the target and renamed over it only by
// schliesse(); a writer destroyed before that leaves no file behind.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class SafeSaveFile;

class AviSchreiber {
public:
    struct Format {
        qint32 breite = 0;
        qint32 hoehe = 0;
        quint32 rate = 1;            // frames per second (scale 1)
        QByteArray bitmapInfo;       // "strf": info header and colour table
        quint32 handler = 0;         // "strh" handler FOURCC, 0 for none
        bool komprimiert = false;    // chunks "00dc" instead of "00db"
        quint32 pufferGroesse = 0;   // suggested buffer size
    };

    // The FOURCC of four characters ("MJPG").
    static quint32 fourcc(const char (&c)[5]);

    // The most bytes a segment holds.
    static constexpr qint64 kSegmentGrenze = qint64(1) << 30;
    // The most segments a video holds (the room reserved for the super index).
    static constexpr int kMaxSegmente = 256;

    explicit AviSchreiber(const QString &ziel);
    ~AviSchreiber();
    AviSchreiber(const AviSchreiber &) = delete;
    AviSchreiber &operator=(const AviSchreiber &) = delete;

    // For tests: a smaller segment limit (at least 64 KiB), set before oeffne.
    void setzeSegmentGrenze(qint64 grenze);

    // Creates the temporary file and writes the headers. False with the reason in fehler().
    bool oeffne(const Format &format);
    // Appends one frame. False with the reason in fehler(); the video cannot be finished then.
    bool schreibeFrame(const char *daten, qint64 groesse);
    // Writes the indexes and headers and renames the file over the target. False with the
    // reason in fehler(), and no file at the target's name changed.
    bool schliesse();
    // Drops the video; the target stays as it was.
    void verwerfe();

    int frames() const { return m_framesGesamt; }
    int segmente() const { return m_segmente; }
    const QString &fehler() const { return m_fehler; }

private:
    struct Eintrag {
        qint64 ort;     // absolute place of the chunk header
        quint32 groesse; // data bytes, without the padding
    };
    bool schreibe(const QByteArray &b);
    bool setze32(qint64 ort, quint32 wert);
    bool beginneSegment();
    bool beendeSegment(bool letztes);
    bool scheitern(const QString &grund);

    QString m_ziel;
    std::unique_ptr<SafeSaveFile> m_datei;
    Format m_format;
    qint64 m_grenze = kSegmentGrenze;
    QString m_fehler;
    bool m_offen = false;
    bool m_kaputt = false;

    qint64 m_pos = 0;            // the end of what was written
    qint64 m_riffOrt = 0;        // the current RIFF's header
    qint64 m_moviOrt = 0;        // the current "movi" list's header
    qint64 m_avihOrt = 0;
    qint64 m_strhOrt = 0;
    qint64 m_indxOrt = 0;        // the room reserved for the super index
    qint64 m_odmlOrt = 0;        // the room reserved for the "odml" list
    int m_segmente = 0;
    int m_framesGesamt = 0;
    int m_framesErsterRiff = 0;
    std::vector<Eintrag> m_segmentEintraege; // the frames of the current segment
    struct Teilindex {
        qint64 ort;
        quint32 groesse;
        quint32 frames;
    };
    std::vector<Teilindex> m_teilindizes;
    quint32 m_groessterFrame = 0;
};
