/*
 * Pins down the conversion between QString and the one-byte Windows-1252 code page from both ends.
 * Text that fits must survive encoding and decoding unchanged. What does not fit becomes a
 * question mark, a numeric HTML reference or an entry in the list of lost characters, depending on
 * the function called.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, UmlautsAndEuroRoundTrip)
{
    const QString text = QStringLiteral("Größe € Äpfel ß „Zitat“ – ok");
    const QByteArray bytes = cp1252::encode(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(quint8(bytes.at(text.indexOf(QChar(0x20AC)))), 0x80);
    EXPECT_EQ(quint8(bytes.at(2)), 0xF6); // ö
    EXPECT_EQ(cp1252::decode(bytes), text);
}

TEST(Cp1252, UnrepresentableCharactersBecomeQuestionMarks)
{
    // U+1F600 takes two UTF-16 units in the QString but yields one question mark, so replacement
    // goes by code point.
    EXPECT_EQ(cp1252::encode(QStringLiteral("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
}

TEST(Cp1252, EveryByteDecodesAndEncodesBack)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(cp1252::encode(cp1252::decode(all)), all);
}

TEST(Cp1252, HtmlTextKeepsUnrepresentableCharactersAsReferences)
{
    // References are decimal: U+03A9 becomes 937. The ampersand already in the text is not escaped
    // again.
    EXPECT_EQ(cp1252::encodeHtml(QStringLiteral("Ω ä € \u2192 \U0001F600 &amp;")),
              QByteArray("&#937; \xE4 \x80 &#8594; &#128512; &amp;"));
    // The length 2 is given because a plain literal would end at the zero byte.
    EXPECT_EQ(cp1252::encodeHtml(QString(QChar(0)) + QLatin1Char('x')), QByteArray("\0x", 2));
}

TEST(Cp1252, UnencodableNamesEachLostCharacterOnceInOrder)
{
    struct Fall {
        QString text, verloren;
    } faelle[] = {
        {QStringLiteral("Größe € „Zitat“ – ŒŸž"), QString()},
        {QString(QChar(0x81)) + QChar(0x8D), QString()}, // unassigned bytes keep their code points
        {QStringLiteral("Ω und Ωmega"), QStringLiteral("Ω")},
        {QStringLiteral("a照片b\U0001F600c照"), QStringLiteral("照片\U0001F600")},
        {QString(QChar(0x80)) + QStringLiteral("€"), QString(QChar(0x80))}, // the C1 control, not the euro sign
        {QString(), QString()},
    };
    for (const auto &f : faelle) {
        EXPECT_EQ(cp1252::unencodable(f.text), f.verloren) << qPrintable(f.text);
        EXPECT_EQ(cp1252::canEncode(f.text), f.verloren.isEmpty()) << qPrintable(f.text);
        // What it names is exactly what the encoding loses.
        EXPECT_EQ(cp1252::decode(cp1252::encode(f.text)) == f.text, f.verloren.isEmpty()) << qPrintable(f.text);
    }
}
