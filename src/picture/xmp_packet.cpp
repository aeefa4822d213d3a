#include "picture/xmp_packet.h"

#include "picture/jpeg_segments.h"
#include "picture/zlib_stream.h"

#include <QByteArrayList>

#include <algorithm>
#include <functional>
#include <vector>

namespace xmppacket {

namespace {

constexpr char kTiffNs[] = "http://ns.adobe.com/tiff/1.0/";
constexpr char kExifNs[] = "http://ns.adobe.com/exif/1.0/";
constexpr char kCameraNs[] = "http://ns.google.com/photos/1.0/camera/";
constexpr char kContainerNs[] = "http://ns.google.com/photos/1.0/container/";

QByteArray usualPrefix(const char *uri)
{
    const QByteArray u(uri);
    return u == kTiffNs ? "tiff" : u == kExifNs ? "exif" : u == kCameraNs ? "GCamera" : "Container";
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || uchar(c) >= 0x80;
}

// From i (after an attribute's name): past "= " to the quote that opens its value; -1 where no
// quoted value follows.
qsizetype attributeQuote(const QByteArray &p, qsizetype i)
{
    while (i < p.size() && isSpace(p[i]))
        ++i;
    if (i >= p.size() || p[i] != '=')
        return -1;
    ++i;
    while (i < p.size() && isSpace(p[i]))
        ++i;
    if (i >= p.size() || (p[i] != '"' && p[i] != '\''))
        return -1;
    return i;
}

// The prefixes the packet binds to the namespace (xmlns:p="uri"), and the prefix the writers
// use for it where the packet leaves that one unbound (as careless writers do).
QByteArrayList prefixesOf(const QByteArray &p, const char *uri)
{
    QByteArrayList prefixes, bound;
    const QByteArray u(uri);
    for (qsizetype at = p.indexOf("xmlns:"); at >= 0; at = p.indexOf("xmlns:", at + 6)) {
        qsizetype i = at + 6, start = i;
        while (i < p.size() && isNameChar(p[i]) && p[i] != ':')
            ++i;
        const QByteArray prefix = p.mid(start, i - start);
        bound << prefix;
        i = attributeQuote(p, i);
        if (i < 0)
            continue;
        const char quote = p[i];
        const qsizetype end = p.indexOf(quote, i + 1);
        if (end > i && p.mid(i + 1, end - i - 1) == u && !prefix.isEmpty() && !prefixes.contains(prefix))
            prefixes << prefix;
    }
    const QByteArray usual = usualPrefix(uri);
    if (!bound.contains(usual))
        prefixes << usual;
    return prefixes;
}

// One statement of a property: where it lies whole (with the white space before it), and where
// its simple value lies (-1 when it has none, as a structure).
struct Statement {
    qsizetype start = 0;      // the white space before it
    qsizetype end = 0;        // after it
    qsizetype valueStart = -1;
    qsizetype valueEnd = -1;
};

// The end of the element whose start tag begins at `at` (after its end tag), or -1.
qsizetype elementEnd(const QByteArray &p, qsizetype at, const QByteArray &name)
{
    const qsizetype close = p.indexOf('>', at);
    if (close < 0)
        return -1;
    if (p[close - 1] == '/')
        return close + 1;
    // Elements of the same name inside it (rare) are counted.
    int depth = 1;
    qsizetype i = close + 1;
    const QByteArray open = '<' + name, end = "</" + name;
    while (depth > 0) {
        const qsizetype nextEnd = p.indexOf(end, i);
        if (nextEnd < 0)
            return -1;
        qsizetype nextOpen = p.indexOf(open, i);
        while (nextOpen >= 0 && nextOpen < nextEnd && nextOpen + open.size() < p.size() &&
               isNameChar(p[nextOpen + open.size()]))
            nextOpen = p.indexOf(open, nextOpen + 1);
        if (nextOpen >= 0 && nextOpen < nextEnd) {
            ++depth;
            i = nextOpen + open.size();
            continue;
        }
        --depth;
        const qsizetype gt = p.indexOf('>', nextEnd);
        if (gt < 0)
            return -1;
        i = gt + 1;
    }
    return i;
}

// Every statement of the property `qualified` (prefix:name) in the packet, first to last.
std::vector<Statement> statementsOf(const QByteArray &p, const QByteArray &qualified)
{
    std::vector<Statement> found;
    for (qsizetype at = p.indexOf(qualified); at >= 0; at = p.indexOf(qualified, at + 1)) {
        const qsizetype after = at + qualified.size();
        if (after >= p.size() || isNameChar(p[after]) || at == 0)
            continue;
        qsizetype start = at;
        Statement s;
        if (p[at - 1] == '<') {
            // An element.
            if (p[after] != '>' && p[after] != '/' && !isSpace(p[after]))
                continue;
            s.end = elementEnd(p, at - 1, qualified);
            if (s.end < 0)
                continue;
            start = at - 1;
            const qsizetype gt = p.indexOf('>', at);
            const qsizetype endTag = p.lastIndexOf("</" + qualified, s.end - 1);
            if (p[gt - 1] != '/' && endTag > gt && !p.mid(gt + 1, endTag - gt - 1).contains('<')) {
                s.valueStart = gt + 1;
                s.valueEnd = endTag;
            }
        } else if (isSpace(p[at - 1])) {
            // An attribute.
            const qsizetype i = attributeQuote(p, after);
            if (i < 0)
                continue;
            const qsizetype close = p.indexOf(p[i], i + 1);
            if (close < 0)
                continue;
            s.valueStart = i + 1;
            s.valueEnd = close;
            s.end = close + 1;
        } else {
            continue;
        }
        while (start > 0 && isSpace(p[start - 1]))
            --start;
        s.start = start;
        found.push_back(s);
        at = s.end - 1;
    }
    return found;
}

// Every statement of the namespace's properties whose local name passes `wanted`.
std::vector<Statement> statementsIn(const QByteArray &p, const char *uri,
                                    const std::function<bool(const QByteArray &local)> &wanted)
{
    std::vector<Statement> all;
    for (const QByteArray &prefix : prefixesOf(p, uri)) {
        const QByteArray lead = prefix + ':';
        QByteArrayList names;
        for (qsizetype at = p.indexOf(lead); at >= 0; at = p.indexOf(lead, at + 1)) {
            qsizetype i = at + lead.size();
            while (i < p.size() && isNameChar(p[i]) && p[i] != ':')
                ++i;
            const QByteArray local = p.mid(at + lead.size(), i - at - lead.size());
            if (!local.isEmpty() && wanted(local) && (at == 0 || !isNameChar(p[at - 1])) && !names.contains(local))
                names << local;
        }
        for (const QByteArray &local : names)
            for (const Statement &s : statementsOf(p, lead + local))
                all.push_back(s);
    }
    std::sort(all.begin(), all.end(), [](const Statement &a, const Statement &b) { return a.start < b.start; });
    return all;
}

// Where the packet's padding ends: before its closing processing instruction, or at its end.
qsizetype paddingEnd(const QByteArray &p)
{
    const qsizetype pi = p.lastIndexOf("<?xpacket end");
    return pi >= 0 ? pi : p.size();
}

// Gives the packet back its former size from its padding, where the padding allows it.
void keepSize(QByteArray &p, qsizetype size)
{
    const qsizetype end = paddingEnd(p);
    if (p.size() < size) {
        p.insert(end, QByteArray(size - p.size(), ' '));
        return;
    }
    // White space is taken from the end of the padding, as much as there is.
    qsizetype start = end;
    while (start > 0 && isSpace(p[start - 1]) && end - start < p.size() - size)
        --start;
    p.remove(start, end - start);
}

// Replaces the statements' values (later ones first, so that earlier places stay).
bool setValues(QByteArray &p, const std::vector<Statement> &statements, const QByteArray &value)
{
    bool changed = false;
    for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
        if (it->valueStart < 0)
            continue;
        const QByteArray old = p.mid(it->valueStart, it->valueEnd - it->valueStart).trimmed();
        if (old == value)
            continue;
        p.replace(it->valueStart, it->valueEnd - it->valueStart, value);
        changed = true;
    }
    return changed;
}

bool setProperty(QByteArray &p, const char *uri, const char *local, const QByteArray &value)
{
    bool changed = false;
    for (const QByteArray &prefix : prefixesOf(p, uri))
        changed = setValues(p, statementsOf(p, prefix + ':' + local), value) || changed;
    return changed;
}

bool isVideoProperty(const QByteArray &local)
{
    return local.startsWith("MicroVideo") || local.startsWith("MotionPhoto");
}

// The statements that announce a video after the picture, first to last.
std::vector<Statement> videoStatements(const QByteArray &p)
{
    std::vector<Statement> all = statementsIn(p, kCameraNs, isVideoProperty);
    const std::vector<Statement> directory =
        statementsIn(p, kContainerNs, [](const QByteArray &local) { return local == "Directory"; });
    all.insert(all.end(), directory.begin(), directory.end());
    std::sort(all.begin(), all.end(), [](const Statement &a, const Statement &b) { return a.start < b.start; });
    return all;
}

} // namespace

bool makeTrue(QByteArray &packet, int w, int h, bool resetOrientation)
{
    const qsizetype size = packet.size();
    bool changed = false;
    if (resetOrientation)
        changed = setProperty(packet, kTiffNs, "Orientation", "1") || changed;
    if (w > 0 && h > 0) {
        const QByteArray width = QByteArray::number(w), height = QByteArray::number(h);
        changed = setProperty(packet, kTiffNs, "ImageWidth", width) || changed;
        changed = setProperty(packet, kTiffNs, "ImageLength", height) || changed;
        changed = setProperty(packet, kExifNs, "PixelXDimension", width) || changed;
        changed = setProperty(packet, kExifNs, "PixelYDimension", height) || changed;
    }
    if (changed)
        keepSize(packet, size);
    return changed;
}

bool withoutVideo(QByteArray &packet)
{
    const qsizetype size = packet.size();
    const std::vector<Statement> gone = videoStatements(packet);
    if (gone.empty())
        return false;
    // Whole statements only, a statement inside another going with it; then from the last one
    // back, so that the places of the earlier ones stay.
    std::vector<Statement> outer;
    for (const Statement &s : gone)
        if (outer.empty() || s.start >= outer.back().end)
            outer.push_back(s);
    for (auto it = outer.rbegin(); it != outer.rend(); ++it)
        packet.remove(it->start, it->end - it->start);
    keepSize(packet, size);
    return true;
}

int orientation(const QByteArray &packet)
{
    for (const QByteArray &prefix : prefixesOf(packet, kTiffNs))
        for (const Statement &s : statementsOf(packet, prefix + ":Orientation")) {
            if (s.valueStart < 0)
                continue;
            bool ok = false;
            const int v = packet.mid(s.valueStart, s.valueEnd - s.valueStart).trimmed().toInt(&ok);
            if (ok && v >= 1 && v <= 8)
                return v;
        }
    return -1;
}

bool announcesVideo(const QByteArray &packet)
{
    return !videoStatements(packet).empty();
}

bool editJpeg(QByteArray &jpeg, const Edit &edit)
{
    constexpr qsizetype signature = sizeof kJpegSignature;
    for (const jpegsegments::Segment &s : jpegsegments::applicationSegments(jpeg)) {
        if (s.marker != 0xE1 || !s.startsWith(jpeg, kJpegSignature, signature))
            continue;
        const qsizetype at = s.dataStart() + signature;
        QByteArray packet = jpeg.mid(at, s.end - at);
        if (!edit(packet) || packet.size() + signature + 2 > 0xFFFF)
            return false;
        const qsizetype length = packet.size() + signature + 2;
        jpeg.replace(at, s.end - at, packet);
        jpeg[s.start + 2] = char(length >> 8);
        jpeg[s.start + 3] = char(length & 0xFF);
        return true;
    }
    return false;
}

bool editPngText(QByteArray &data, const Edit &edit)
{
    if (!data.startsWith(QByteArray(kPngKeyword, sizeof kPngKeyword)))
        return false;
    bool compressed = false;
    const qsizetype text = zlibstream::iTxtTextStart(data, compressed);
    if (text < 0)
        return false;
    QByteArray packet;
    if (!compressed)
        packet = data.mid(text);
    else if (!zlibstream::inflated(data.constData() + text, data.size() - text, packet, qsizetype(64) << 20))
        return false;
    if (!edit(packet))
        return false;
    if (compressed) {
        packet = zlibstream::deflated(packet);
        if (packet.isEmpty())
            return false;
    }
    data = data.left(text) + packet;
    return true;
}

} // namespace xmppacket
