/*
 * Turns each operand into a Side and hands both to one comparison, which looks at size first, then
 * pixels, then, for two window pictures, the format, and reports the first of these that fails.
 * Size and pixel failures also save both pictures as PNG and add the paths to the message; a
 * format failure saves nothing. The saving step keeps a counter per test name for the life of the
 * process. The samePixels() functions use the same size and pixel helpers but give only a yes or
 * no.
 */
#include "common/picture_compare.h"

#include "picture/dib_section.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <map>
#include <string>

namespace picturetest {
namespace {

// A picture as the comparison sees it: 32-bit colours, and whether it came from a buffer (whose
// rows are numbered from the bottom in memory).
struct Side {
    QImage image;
    // Affects only the message: compare() adds the memory row when either side has it set.
    bool buffer = false;
};

Side fromBuffer(const cDIBSection &d)
{
    // A buffer that was not created becomes a null image, so two such buffers compare as equal,
    // and one against a created buffer is reported as a size difference with "no picture".
    return {d.isCreated() ? d.pictureTo() : QImage(), true};
}

Side fromImage(const QImage &img)
{
    return {img, false};
}

std::string colour(QRgb c, bool withAlpha)
{
    std::string s = withAlpha ? "rgba(" : "rgb(";
    s += std::to_string(qRed(c)) + ", " + std::to_string(qGreen(c)) + ", " + std::to_string(qBlue(c));
    if (withAlpha)
        s += ", " + std::to_string(qAlpha(c));
    return s + ")";
}

std::string sizeOf(const QImage &img)
{
    return img.isNull() ? std::string("no picture")
                        : std::to_string(img.width()) + " x " + std::to_string(img.height());
}

// The test's name as a file name: "Suite.Test" with parameters, '/' made '_'.
QString testName()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // GoogleTest gives no test info outside a running test; the files are then named "picture".
    QString name = info ? QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name())
                        : QStringLiteral("picture");
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return name;
}

// Saves both pictures and says where; several failures in one test are numbered.
std::string savePictures(const QImage &actual, const QImage &expected)
{
    QString folder = qEnvironmentVariable("MM_TEST_PICTURES");
    if (folder.isEmpty())
        folder = QDir::currentPath() + QStringLiteral("/test-pictures");
    if (!QDir().mkpath(folder))
        return "\n  (the pictures could not be saved: no folder " + folder.toStdString() + ")";
    // Raised before use, so the first failure of Suite.Test writes Suite.Test-1-actual.png and the
    // second Suite.Test-2-actual.png. A new run starts at 1 again and replaces the earlier files.
    static std::map<QString, int> failures;
    const QString name = testName();
    const QString base = QDir(folder).absoluteFilePath(name + QLatin1Char('-') + QString::number(++failures[name]));
    std::string text;
    for (const auto &[picture, kind] : {std::pair{&actual, "actual"}, std::pair{&expected, "expected"}}) {
        const QString path = base + QLatin1Char('-') + QLatin1String(kind) + QStringLiteral(".png");
        // Removed even when there is nothing to save, so that a PNG from an earlier run can't be
        // taken for this failure's picture.
        QFile::remove(path);
        if (picture->isNull())
            text += std::string("\n  ") + kind + ": no picture to save";
        else if (picture->save(path, "PNG"))
            text += std::string("\n  ") + kind + " saved as " + path.toStdString();
        else
            text += std::string("\n  ") + kind + " could not be saved as " + path.toStdString();
    }
    return text;
}

// Pixels of two pictures of the same size that differ, and the first of them (x, y).
qint64 differingPixels(const QImage &a, const QImage &b, int &fx, int &fy)
{
    // One common 32-bit format lets the rows be read as QRgb and pictures of different formats be
    // compared by colour; a format without alpha converts to alpha 255.
    const QImage ai = a.convertToFormat(QImage::Format_ARGB32);
    const QImage bi = b.convertToFormat(QImage::Format_ARGB32);
    qint64 differing = 0;
    // The bounds come from the first picture alone, so callers must have checked sameSize()
    // before. Two null pictures give no rows and a count of 0.
    for (int y = 0; y < ai.height(); ++y) {
        const QRgb *ar = reinterpret_cast<const QRgb *>(ai.constScanLine(y));
        const QRgb *br = reinterpret_cast<const QRgb *>(bi.constScanLine(y));
        // The counter is touched only at a differing pixel, and its old value is 0 just once, so
        // fx and fy keep the topmost, then leftmost difference. They stay as passed in when
        // nothing differs.
        for (int x = 0; x < ai.width(); ++x)
            if (ar[x] != br[x] && differing++ == 0) {
                fx = x;
                fy = y;
            }
    }
    return differing;
}

bool sameSize(const QImage &a, const QImage &b)
{
    // Two null pictures count as the same size; a null one never matches a real one.
    return a.isNull() == b.isNull() && (a.isNull() || a.size() == b.size());
}

::testing::AssertionResult compare(const char *actualExpr, const char *expectedExpr, const Side &a, const Side &e,
                                   bool sameFormat)
{
    const std::string heading = std::string("pictures differ: ") + actualExpr + " (actual) against " + expectedExpr +
                                " (expected)\n  ";
    if (!sameSize(a.image, e.image))
        return ::testing::AssertionFailure() << heading << "sizes differ: actual " << sizeOf(a.image) << ", expected "
                                             << sizeOf(e.image) << savePictures(a.image, e.image);
    int fx = -1, fy = -1;
    const qint64 differing = differingPixels(a.image, e.image, fx, fy);
    if (differing > 0) {
        // Alpha is shown if either side has it, otherwise a difference in alpha alone would print
        // two equal colours.
        const bool alpha = a.image.hasAlphaChannel() || e.image.hasAlphaChannel();
        const int h = a.image.height();
        ::testing::AssertionResult r = ::testing::AssertionFailure();
        r << heading << "first differing pixel at x " << fx << ", y " << fy;
        // Buffer rows count from the bottom: with h = 10, a difference at y 2 is memory row 7.
        if (a.buffer || e.buffer)
            r << " (memory row " << h - 1 - fy << ")";
        r << ": actual " << colour(a.image.pixel(fx, fy), alpha) << ", expected " << colour(e.image.pixel(fx, fy), alpha)
          << "; " << differing << " of " << qint64(a.image.width()) * h << " pixels differ" << savePictures(a.image, e.image);
        return r;
    }
    // Reached only when all pixels agree, for example an opaque Format_ARGB32 picture against the
    // same one in Format_RGB32.
    if (sameFormat && a.image.format() != e.image.format())
        return ::testing::AssertionFailure() << heading << "the pixels agree, the formats differ: actual format "
                                             << int(a.image.format()) << ", expected format " << int(e.image.format());
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult samePicture(const char *actualExpr, const char *expectedExpr, const cDIBSection &actual,
                                       const cDIBSection &expected)
{
    // With a buffer on either side the format is not checked, so the one pictureTo() yields
    // doesn't matter.
    return compare(actualExpr, expectedExpr, fromBuffer(actual), fromBuffer(expected), false);
}

::testing::AssertionResult samePicture(const char *actualExpr, const char *expectedExpr, const QImage &actual,
                                       const QImage &expected)
{
    return compare(actualExpr, expectedExpr, fromImage(actual), fromImage(expected), true);
}

::testing::AssertionResult samePicture(const char *actualExpr, const char *expectedExpr, const QImage &actual,
                                       const cDIBSection &expected)
{
    return compare(actualExpr, expectedExpr, fromImage(actual), fromBuffer(expected), false);
}

::testing::AssertionResult samePicture(const char *actualExpr, const char *expectedExpr, const cDIBSection &actual,
                                       const QImage &expected)
{
    return compare(actualExpr, expectedExpr, fromBuffer(actual), fromImage(expected), false);
}

bool samePixels(const cDIBSection &a, const cDIBSection &b)
{
    return samePixels(fromBuffer(a).image, fromBuffer(b).image);
}

bool samePixels(const QImage &a, const QImage &b)
{
    int fx = -1, fy = -1;
    // The size check has to come first, as differingPixels() relies on it; the position it finds
    // is dropped.
    return sameSize(a, b) && (a.isNull() || differingPixels(a, b, fx, fy) == 0);
}

} // namespace picturetest
