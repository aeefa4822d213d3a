// The entries of the codecs that run where decodes run: in a decoding helper where this process
// hands its decodes to helpers (decoding_helper.h), else here. They lie above the codecs and the
// helper alike; the helper calls the codecs' own entries (the ...Here functions), which never
// forward, so nothing is sent to a helper twice.

#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "picture/jpeg_turn.h"
#include "picture/picture_alpha.h"
#include "picture/picture_turn.h"
#include "picture/refusal_reasons.h"
#include "picture/turn_proof.h"
#include "platform/hook.h"

#include <QLoggingCategory>

namespace {

// What a test does to the bytes of every turn a decoding helper hands back, before they are
// proven (to play a helper that garbles them).
Hook<void(QByteArray &)> turnAnswerHook{"Drehantwort", testSeam};

// Whether the bytes a decoding helper made of `source` prove to be its transform; logged where
// they do not.
bool turnProven(const QByteArray &source, QByteArray &turned, pixelturn::Transform transform)
{
    turnAnswerHook(turned);
    QString why;
    if (turnproof::proven(source, turned, transform, &why))
        return true;
    qWarning("A decoding helper's turned file was not proven: %s", qPrintable(why));
    turned.clear();
    return false;
}

// A JPEG file opened here and read in a decoding helper (or here, where none is used) as `job`
// asks, into `Dib`; its refusal handed on.
bool decodeJpegFileJob(const QString &Datei, cDIBSection &Dib, decodinghelper::DecodeJob &job,
                       decodinghelper::DecodeOutcome &outcome, refusal::Refusal *fehler)
{
    job.reader = decodinghelper::Reader::Jpeg;
    job.name = Datei;
    outcome.picture = &Dib;
    const bool ok = decodinghelper::decodeFile(Datei, job, outcome);
    if (!ok && fehler)
        *fehler = outcome.reason;
    return ok;
}

} // namespace

bool decodeJpegFileScaled(const QString &Datei, cDIBSection &Dib, const JpegScaleChooser &waehle, QSize *quelle,
                          refusal::Refusal *fehler)
{
    if (quelle)
        *quelle = QSize(0, 0);
    decodinghelper::DecodeJob job;
    job.scale = waehle;
    decodinghelper::DecodeOutcome outcome;
    const bool ok = decodeJpegFileJob(Datei, Dib, job, outcome, fehler);
    if (quelle)
        *quelle = outcome.declared;
    return ok;
}

bool decodeJpegFileDrawn(const QString &Datei, cDIBSection &Dib, const NearestDrawChooser &zeichnung, bool &gezeichnet,
                         refusal::Refusal *fehler)
{
    gezeichnet = false;
    decodinghelper::DecodeJob job;
    job.draw = zeichnung;
    decodinghelper::DecodeOutcome outcome;
    const bool ok = decodeJpegFileJob(Datei, Dib, job, outcome, fehler);
    gezeichnet = ok && outcome.drawn;
    return ok;
}

bool decodeJpegBytesScaled(const QByteArray &bytes, cDIBSection &Dib, const JpegScaleChooser &waehle, QSize *quelle,
                           refusal::Refusal *fehler)
{
    if (!decodinghelper::usesHelpers()) {
        refusal::Refusal found;
        const bool ok = decodeJpegBytesHere(bytes, Dib, waehle, quelle, &found);
        if (!ok && fehler)
            *fehler = found;
        return ok;
    }
    if (quelle)
        *quelle = QSize(0, 0);
    decodinghelper::DecodeJob job;
    job.reader = decodinghelper::Reader::Jpeg;
    job.scale = waehle;
    decodinghelper::DecodeOutcome outcome;
    outcome.picture = &Dib;
    const bool ok = decodinghelper::decodeBytes(bytes, job, outcome);
    if (quelle)
        *quelle = outcome.declared;
    if (!ok && fehler)
        *fehler = outcome.reason;
    return ok;
}

namespace jpegturn {

Result transformJpeg(const QByteArray &jpeg, Transform transform, QByteArray &out, PictureProgress *progress,
                     int quality, refusal::Refusal *why)
{
    if (!decodinghelper::usesHelpers())
        return transformJpegHere(jpeg, transform, out, progress, quality, why);
    QByteArray made;
    const Result r = decodinghelper::transformJpeg(jpeg, transform, made, progress, quality, why);
    if (r != Result::Lossless && r != Result::Reencoded)
        return r;
    if (!turnProven(jpeg, made, transform))
        return Result::NotProven;
    out = std::move(made);
    return r;
}

} // namespace jpegturn

namespace pictureturn {

Result transformPictureFile(const QByteArray &bytes, const QString &name, pixelturn::Transform transform,
                            QByteArray &out, PictureProgress *progress, refusal::Refusal *why)
{
    if (!decodinghelper::usesHelpers())
        return transformPictureFileHere(bytes, name, transform, out, progress, why);
    QByteArray made;
    const Result r = decodinghelper::transformPicture(bytes, name, transform, made, progress, why);
    if (r != Result::Turned)
        return r;
    if (!turnProven(bytes, made, transform))
        return Result::NotProven;
    out = std::move(made);
    return r;
}

void setHelperAnswerSeam(std::function<void(QByteArray &turned)> seam)
{
    turnAnswerHook.set(std::move(seam));
}

} // namespace pictureturn

namespace picturealpha {

bool decodeWithAlpha(const QByteArray &bytes, const PictureProbe &probe, cDIBSection &rgb, cDIBSection &alpha,
                     refusal::Refusal *fehler)
{
    if (!decodinghelper::usesHelpers()) {
        refusal::Refusal found;
        const bool ok = decodeWithAlphaHere(bytes, probe, rgb, alpha, &found);
        if (!ok && fehler)
            *fehler = found;
        return ok;
    }
    // Read in a decoding helper, which probes the bytes itself.
    decodinghelper::DecodeJob job;
    job.withAlpha = true;
    decodinghelper::DecodeOutcome outcome;
    outcome.picture = &rgb;
    outcome.alpha = &alpha;
    const bool ok = decodinghelper::decodeBytes(bytes, job, outcome);
    if (!ok && fehler)
        *fehler = outcome.reason;
    return ok;
}

} // namespace picturealpha
