#pragma once
// The byte encoding of every record file the program keeps (albums, pages, templates,
// options, undo steps, browser options): little-endian numbers, 16-bit flags,
// strings with a 16-bit byte count in Windows-1252, dynamic arrays with a dimension
// header, nested records inline, nothing between fields.
//
// A record type describes its fields once, in declaration order, each with its name:
//     template <class Ar> void fields(Ar &ar) { MM_FIELD(ar, Name); MM_FIELD(ar, Groesse); }
// and the same description encodes it (RecordWriter), decodes it (RecordReader), gives its
// smallest possible size on disk (RecordMinSize) and finds the texts that the code page
// cannot hold (RecordEncodingCheck). Only an archive that asks for a field's name (a call
// operator taking the field and its name) is given it.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace posixio {
struct FileId;
}

// Hands a field of a record to an archive, together with its name when the archive takes one.
template <class Ar, class T>
void recordField(Ar &ar, T &field, const char *name)
{
    if constexpr (requires { ar(field, name); })
        ar(field, name);
    else
        ar(field);
}
#define MM_FIELD(ar, field) recordField(ar, field, #field)

// A dynamic array with a lower bound that can also be "not dimensioned".
template <class T>
struct DynArray {
    bool allocated = false;
    qint32 lower = 0;
    std::vector<T> items;

    // Dimensions the array from lo to hi (inclusive); hi < lo gives an empty allocated array.
    void redim(qint32 lo, qint32 hi)
    {
        allocated = true;
        lower = lo;
        items.assign(hi >= lo ? std::size_t(qint64(hi) - lo + 1) : 0, T{});
    }
    // Like redim, keeping the elements that stay inside the new bounds (lower bound unchanged).
    void redimPreserve(qint32 hi)
    {
        if (!allocated) {
            redim(0, hi);
            return;
        }
        items.resize(hi >= lower ? std::size_t(qint64(hi) - lower + 1) : 0);
    }
    void clear()
    {
        allocated = false;
        lower = 0;
        items.clear();
    }
    qint32 lbound() const { return lower; }
    qint32 ubound() const { return lower + qint32(items.size()) - 1; }
    qsizetype count() const { return qsizetype(items.size()); }
    bool contains(qint64 i) const { return allocated && i >= lower && i < qint64(lower) + qint64(items.size()); }
    T &operator[](qint64 i) { return items[std::size_t(i - lower)]; }
    const T &operator[](qint64 i) const { return items[std::size_t(i - lower)]; }
    bool operator==(const DynArray &) const = default;
};

// The smallest number of bytes a value of a record type can take on disk
// (every string empty, every dynamic array not dimensioned).
class RecordMinSize {
public:
    qint64 size = 0;
    void operator()(qint16 &) { size += 2; }
    void operator()(qint32 &) { size += 4; }
    void operator()(float &) { size += 4; }
    void operator()(QString &) { size += 2; }
    template <class T>
    void operator()(DynArray<T> &) { size += 2; }
    template <class T, std::size_t N>
    void operator()(std::array<T, N> &a)
    {
        for (auto &e : a)
            (*this)(e);
    }
    template <class R>
    auto operator()(R &r) -> decltype(r.fields(*this), void()) { r.fields(*this); }

    template <class T>
    static qint64 of()
    {
        static const qint64 cached = [] {
            RecordMinSize m;
            T value{};
            m(value);
            return m.size;
        }();
        return cached;
    }
};

class RecordWriter {
public:
    static constexpr int kMaxString = 65535;

    void operator()(qint16 &v) { putInt16(v); }
    void operator()(qint32 &v) { putInt32(v); }
    void operator()(float &v) { putSingle(v); }
    void operator()(QString &v) { putString(v); }
    template <class T>
    void operator()(DynArray<T> &a)
    {
        if (!a.allocated) {
            putInt16(0);
            return;
        }
        putInt16(1);
        putInt32(qint32(a.items.size()));
        putInt32(a.lower);
        for (auto &e : a.items)
            (*this)(e);
    }
    template <class T, std::size_t N>
    void operator()(std::array<T, N> &a)
    {
        for (auto &e : a)
            (*this)(e);
    }
    template <class R>
    auto operator()(R &r) -> decltype(r.fields(*this), void()) { r.fields(*this); }

    // Encodes a whole record; the record is not changed.
    template <class R>
    RecordWriter &write(const R &r)
    {
        (*this)(const_cast<R &>(r));
        return *this;
    }

    void putInt16(qint16 v);
    void putInt32(qint32 v);
    void putSingle(float v);
    void putString(const QString &v);

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QString m_error;
};

class RecordReader {
public:
    enum class Mode {
        // Any shortfall is a read error.
        Strict,
        // Reads as far as the bytes go: a field not reached, or reached only in part,
        // is zero, empty or not dimensioned. Impossible headers are still errors.
        UpToEnd,
    };

    explicit RecordReader(const QByteArray &bytes, Mode mode = Mode::Strict);

    void operator()(qint16 &v) { v = getInt16(); }
    void operator()(qint32 &v) { v = getInt32(); }
    void operator()(float &v) { v = getSingle(); }
    void operator()(QString &v) { v = getString(); }
    template <class T>
    void operator()(DynArray<T> &a)
    {
        qint32 count = 0, lower = 0;
        if (!readArrayHeader(RecordMinSize::of<T>(), count, lower)) {
            a.clear();
            return;
        }
        a.allocated = true;
        a.lower = lower;
        a.items.assign(std::size_t(count), T{});
        for (auto &e : a.items)
            (*this)(e);
    }
    template <class T, std::size_t N>
    void operator()(std::array<T, N> &a)
    {
        for (auto &e : a)
            (*this)(e);
    }
    template <class R>
    auto operator()(R &r) -> decltype(r.fields(*this), void()) { r.fields(*this); }

    // Decodes one record into r. In strict mode r is only changed when the record was
    // read whole; returns false on a read error.
    template <class R>
    bool read(R &r)
    {
        if (m_mode == Mode::Strict) {
            R tmp{};
            (*this)(tmp);
            if (!ok())
                return false;
            r = std::move(tmp);
            return true;
        }
        (*this)(r);
        return ok();
    }

    qint16 getInt16();
    qint32 getInt32();
    float getSingle();
    QString getString();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }

private:
    bool take(qsizetype n, const char *&p);
    bool readArrayHeader(qint64 minElementSize, qint32 &count, qint32 &lower);
    void fail(const QString &why);

    QByteArray m_bytes;
    Mode m_mode;
    qsizetype m_pos = 0;
    QString m_error;
};

// The text fields of a record that Windows-1252 cannot hold whole: a writer turns each such
// character into '?', so a save asks first (see the callers of `of`). Each loss names the
// field by its path in the record, the names of its fields joined by '.' and array elements
// by their index: "Texte(3).Reserveblock.ReserveText1".
class RecordEncodingCheck {
public:
    struct Loss {
        QString field;
        QString characters; // each lost character once, in order of appearance
        bool operator==(const Loss &) const = default;
    };

    template <class R>
    static std::vector<Loss> of(const R &r)
    {
        RecordEncodingCheck check;
        check(const_cast<R &>(r));
        return std::move(check.m_losses);
    }

    void operator()(qint16 &) {}
    void operator()(qint32 &) {}
    void operator()(float &) {}
    void operator()(QString &v);
    template <class T>
    void operator()(T &v, const char *name)
    {
        const qsizetype length = m_path.size();
        if (!m_path.isEmpty())
            m_path += QLatin1Char('.');
        m_path += QLatin1String(name);
        (*this)(v);
        m_path.truncate(length);
    }
    template <class T>
    void operator()(DynArray<T> &a)
    {
        for (std::size_t i = 0; i < a.items.size(); ++i)
            element(a.items[i], qint64(a.lower) + qint64(i));
    }
    template <class T, std::size_t N>
    void operator()(std::array<T, N> &a)
    {
        for (std::size_t i = 0; i < N; ++i)
            element(a[i], qint64(i));
    }
    template <class R>
    auto operator()(R &r) -> decltype(r.fields(*this), void()) { r.fields(*this); }

private:
    template <class T>
    void element(T &v, qint64 index)
    {
        const qsizetype length = m_path.size();
        m_path += QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
        (*this)(v);
        m_path.truncate(length);
    }

    QString m_path;
    std::vector<Loss> m_losses;
};

// Paths in records. A record holds its texts in Windows-1252, and a path the code page cannot
// hold whole (a picture named in Greek or Cyrillic letters) would come back as another file. Such
// a path is written as it always was (each foreign character as '?'), so that older readers see
// what they always saw, and beside it, whole, in printable ASCII in a reserved text of the same
// record, from which reading puts it back.
namespace recordpfad {

// The whole form of Pfad for the reserved text; "" when the code page holds Pfad as it is.
QString ganzeForm(const QString &Pfad);
// True when Text is a whole form written by ganzeForm.
bool istGanzeForm(const QString &Text);
// The path of the whole form Text when Codepageform is what the code page made of that path (so
// the record still names the same file); "" otherwise.
QString ausGanzerForm(const QString &Text, const QString &Codepageform);

} // namespace recordpfad

// A path field: written and read like any text, not counted as losing characters (its record
// keeps it whole beside it, see recordpfad).
template <class Ar>
void pfadFeld(Ar &ar, QString &Pfad, const char *Name)
{
    if constexpr (!std::is_same_v<Ar, RecordEncodingCheck>)
        recordField(ar, Pfad, Name);
}
#define MM_PFAD(ar, field) pfadFeld(ar, field, #field)

// One path of a record whose reserve is a list of texts, and the place in that list that carries
// its whole form.
struct PfadInListe {
    QString *Pfad;
    qint32 Stelle;
};

// Hands the reserve list Liste, named Name, to the archive, for a record whose paths Pfade were
// handed over before it. A writer is given a copy that holds, at each path's place, the whole
// form of a path that needs one (the list grown as far as that takes). A reader puts each path
// back from the whole form at its place, when the form belongs to the path the field holds; a
// whole form, used or not, leaves its place empty, and a list left with nothing but empty texts
// is not dimensioned, as before such a path was written.
template <class Ar>
void reservelisteMitGanzenPfaden(Ar &ar, DynArray<QString> &Liste, const char *Name,
                                 std::initializer_list<PfadInListe> Pfade)
{
    if constexpr (std::is_same_v<Ar, RecordWriter>) {
        DynArray<QString> mit = Liste;
        for (const PfadInListe &p : Pfade) {
            QString ganz = recordpfad::ganzeForm(*p.Pfad);
            if (ganz.isEmpty())
                continue;
            if (!mit.allocated) {
                mit.redim(0, p.Stelle);
            } else if (!mit.contains(p.Stelle)) {
                DynArray<QString> weiter;
                weiter.redim(std::min(mit.lbound(), p.Stelle), std::max(mit.ubound(), p.Stelle));
                for (qint32 i = mit.lbound(); i <= mit.ubound(); ++i)
                    weiter[i] = mit[i];
                mit = std::move(weiter);
            }
            mit[p.Stelle] = std::move(ganz);
        }
        recordField(ar, mit, Name);
    } else {
        recordField(ar, Liste, Name);
        if constexpr (std::is_same_v<Ar, RecordReader>) {
            bool genommen = false;
            for (const PfadInListe &p : Pfade) {
                if (!Liste.contains(p.Stelle) || !recordpfad::istGanzeForm(Liste[p.Stelle]))
                    continue;
                if (const QString ganz = recordpfad::ausGanzerForm(Liste[p.Stelle], *p.Pfad); !ganz.isEmpty())
                    *p.Pfad = ganz;
                Liste[p.Stelle].clear();
                genommen = true;
            }
            const auto leer = [](const QString &t) { return t.isEmpty(); };
            if (genommen && std::all_of(Liste.items.begin(), Liste.items.end(), leer))
                Liste.clear();
        }
    }
}

namespace recordfile {

// The largest record file any reader accepts: far more than the largest album, page,
// template or options file can hold, far less than what would strain the memory.
inline constexpr qint64 kMaxRecordFileSize = 64 * 1024 * 1024;
// The same for the options files ("optionen", "option.mir"): a few dozen texts and numbers.
inline constexpr qint64 kMaxOptionsFileSize = 4 * 1024 * 1024;

// Reads a whole file; false with a message "path<CR>reason" when it cannot be read. Only a
// regular file is read (a device, a FIFO or a folder is refused without waiting on it, and so is
// a file the kernel makes up as it is read, under /proc or /sys), and only up to maxSize bytes:
// a larger file is refused before anything is read.
bool readAll(const QString &path, QByteArray &bytes, QString *error = nullptr, qint64 maxSize = kMaxRecordFileSize);
// Like readAll; a file missing at path is created empty and read as empty.
bool readOrCreate(const QString &path, QByteArray &bytes, QString *error = nullptr,
                  qint64 maxSize = kMaxRecordFileSize);

// The one writer of every record file (album, page, template, options, undo step, browser
// options). The bytes go to a temporary file in the same folder (SafeSaveFile, safe_file.h);
// every write, the final flush and the wait for the disk (fsync) are checked before the
// temporary file is renamed over the old one, so a failed write leaves the old file whole.
// False with "path<CR>reason", the reason in the menu language ("Kein Speicherplatz mehr auf
// dem Gerät"). A symbolic link at path (also a dangling one, or one to a folder) is replaced by
// the new file and never written through: a link planted in a received album never carries a
// save out of its folder. A device, a FIFO or a folder at path, and a file the user may not
// write, are refused and left as they are. *written (where given) is then the file the name
// holds.
bool writeAll(const QString &path, const QByteArray &bytes, QString *error = nullptr, posixio::FileId *written = nullptr);

// Encodes the records one after another and writes them as one file.
template <class... R>
bool save(const QString &path, QString *error, const R &...records)
{
    RecordWriter w;
    (w.write(records), ...);
    if (!w.ok()) {
        if (error)
            *error = path + QChar(13) + w.error();
        return false;
    }
    return writeAll(path, w.bytes(), error);
}

} // namespace recordfile
