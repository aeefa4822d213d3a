/*
 * Makes one temporary folder per object and maps source paths to work file names inside it. vergib
 * settles a picture's name once, and GetTempFile joins folder, prefix and that name. vergiss
 * clears names and kept pictures together, so names have to be given out afresh after it.
 */
#include "panorama/core/pano_work_files.h"

#include "base/general_helpers.h"
#include "base/globals.h"
#include "panorama/core/pano_picture_store.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

QString panoTempOrdner()
{
    const QString app = AppPfad.isEmpty() ? apppaths::programFolder() : AppPfad;
    return app + QStringLiteral("PanoTemp/");
}

} // namespace

PanoArbeitsdateien::PanoArbeitsdateien() : PanoArbeitsdateien(PanoBildspeicher::standardGrenze()) {}

PanoArbeitsdateien::PanoArbeitsdateien(qint64 speicherGrenze)
    : m_bilder(std::make_unique<PanoBildspeicher>(speicherGrenze))
{
    const QString basis = panoTempOrdner();
    QDir().mkpath(basis);
    // QTemporaryDir replaces the six X by random characters and deletes the folder in its
    // destructor.
    m_dir = std::make_unique<QTemporaryDir>(basis + QStringLiteral("fenster-XXXXXX"));
}

// Defined here because the header only declares the types its unique_ptr members delete.
PanoArbeitsdateien::~PanoArbeitsdateien() = default;

bool PanoArbeitsdateien::ok() const
{
    return m_dir && m_dir->isValid();
}

QString PanoArbeitsdateien::ordner() const
{
    // Without a folder this is empty and names built on it turn relative, so ok() has to be asked
    // before any work starts.
    return ok() ? m_dir->path() + QLatin1Char('/') : QString();
}

QString PanoArbeitsdateien::Panodatei() const
{
    return ordner() + QStringLiteral("temp1.mmp");
}

PanoBildspeicher &PanoArbeitsdateien::bilder() const
{
    return *m_bilder;
}

void PanoArbeitsdateien::vergiss()
{
    m_bilder->leere();
    m_namen.clear();
    m_vergeben.clear();
}

QString PanoArbeitsdateien::grundname(const QString &sFile)
{
    QString verzeichnis, datei;
    TeilePfad(sFile, verzeichnis, datei);
    const qsizetype punkt = datei.lastIndexOf(QLatin1Char('.'));
    if (punkt >= 0)
        datei = datei.left(punkt + 1) + QStringLiteral("jpg");
    return datei;
}

void PanoArbeitsdateien::vergib(const QString &sFile)
{
    // A path listed twice keeps its first name and shares its work files.
    if (m_namen.contains(sFile))
        return;
    const QString name = grundname(sFile);
    QString frei = name;
    if (m_vergeben.contains(frei)) {
        const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
        const QString stamm = punkt >= 0 ? name.left(punkt) : name;
        const QString endung = punkt >= 0 ? name.mid(punkt) : QString();
        // Three pictures a.jpg, a.png and a.bmp become a.jpg, a_2.jpg and a_3.jpg.
        for (int nr = 2;; ++nr) {
            frei = stamm + QLatin1Char('_') + QString::number(nr) + endung;
            if (!m_vergeben.contains(frei))
                break;
        }
    }
    m_vergeben.insert(frei);
    m_namen.insert(sFile, frei);
}

QString PanoArbeitsdateien::GetTempFile(const QString &sFile, int typ) const
{
    QString vorsilbe;
    if (typ == 0)
        vorsilbe = QStringLiteral("MMPano");
    else if (typ == 1)
        vorsilbe = QStringLiteral("MMcopy");
    else
        return {};
    const auto it = m_namen.constFind(sFile);
    return ordner() + vorsilbe + (it != m_namen.constEnd() ? *it : grundname(sFile));
}
