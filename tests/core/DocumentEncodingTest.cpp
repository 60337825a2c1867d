// The conversions between a file's bytes and the editor's text: Windows-1252 for files that are not
// UTF-8, and the line ends a document keeps.
#include "core/DocumentEncoding.h"

#include <gtest/gtest.h>

namespace {

QByteArray Utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

// Every byte has a character and comes back from it; the bytes that differ from Latin-1 are the
// code page's, and the five it leaves undefined stand for themselves.
TEST(DocumentEncoding, Windows1252GivesEveryByteBack)
{
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte) everyByte.append(char(byte));
    const QByteArray utf8 = Windows1252ToUtf8(everyByte);
    EXPECT_TRUE(QByteArrayView(utf8).isValidUtf8());
    EXPECT_EQ(Utf8ToWindows1252(utf8), everyByte);
    EXPECT_EQ(Windows1252Text(everyByte), QString::fromUtf8(utf8));

    const struct {
        char byte;
        char16_t character;
    } cases[] = {
        {'\x80', u'\u20ac'}, {'\x81', u'\u0081'}, {'\x8D', u'\u008d'}, {'\x8F', u'\u008f'},
        {'\x90', u'\u0090'}, {'\x91', u'\u2018'}, {'\x96', u'\u2013'}, {'\x9D', u'\u009d'},
        {'\x9F', u'\u0178'}, {'\xA0', u'\u00a0'}, {'\xE9', u'\u00e9'}, {'\x7F', u'\u007f'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(static_cast<unsigned char>(c.byte)));
        EXPECT_EQ(Windows1252Text(QByteArrayView(&c.byte, 1)), QString(QChar(c.character)));
        EXPECT_TRUE(FitsWindows1252(QString(QChar(c.character))));
    }
}

// A character without a byte in the code page, or text that is no UTF-8, gives nothing rather
// than a replacement.
TEST(DocumentEncoding, Windows1252RefusesWhatItCannotHold)
{
    for (const char16_t* text : {u"\u2264", u"a\u0080", u"\u20ac\U0001F35E", u"\u0100"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(Utf8ToWindows1252(Utf8(text)), std::nullopt);
        EXPECT_FALSE(FitsWindows1252(QString::fromUtf16(text)));
    }
    EXPECT_EQ(Utf8ToWindows1252("a\xC3"), std::nullopt);
    EXPECT_EQ(Utf8ToWindows1252("\xE9"), std::nullopt);
}

TEST(DocumentEncoding, LineEndIsTheMostFrequent)
{
    const struct {
        const char* text;
        TLineEnd lineEnd;
    } cases[] = {
        {"", TLineEnd::CrLf},         {"one line", TLineEnd::CrLf}, {"a\r\nb\r\n", TLineEnd::CrLf},
        {"a\nb\n", TLineEnd::Lf},     {"a\rb\r", TLineEnd::Cr},     {"a\r\nb\nc\n", TLineEnd::Lf},
        {"a\rb\rc\n", TLineEnd::Cr},  {"a\r\nb\n", TLineEnd::CrLf},  // a tie: CR LF
        {"a\nb\r", TLineEnd::Lf},                                    // a tie: LF before CR
        {"a\n\rb\n\r", TLineEnd::Lf},                                // LF CR is an LF and a CR, no CR LF
        {"a\n\rb\r", TLineEnd::Cr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectLineEnd(c.text), c.lineEnd) << QByteArray(c.text).toPercentEncoding().constData();
}

TEST(DocumentEncoding, SavedBytesWriteEveryLineBreakAsTheDocumentsLineEnd)
{
    const struct {
        const char* name;
        QByteArray text;
        TTextEncoding encoding;
        TLineEnd lineEnd;
        QByteArray saved;
    } cases[] = {
        {"LF kept", "a\nb\n", TTextEncoding::Utf8, TLineEnd::Lf, "a\nb\n"},
        {"mixed to LF", "a\r\nb\rc\n", TTextEncoding::Utf8, TLineEnd::Lf, "a\nb\nc\n"},
        {"mixed to CR", "a\r\nb\nc", TTextEncoding::Utf8, TLineEnd::Cr, "a\rb\rc"},
        {"LF CR is two breaks", "a\n\rb", TTextEncoding::Utf8, TLineEnd::CrLf, "a\r\n\r\nb"},
        {"no break added at the end", "x", TTextEncoding::Utf8, TLineEnd::CrLf, "x"},
        {"empty", "", TTextEncoding::Utf8, TLineEnd::CrLf, ""},
        {"byte order mark", "\xC3\xA9\n", TTextEncoding::Utf8WithBom, TLineEnd::CrLf, "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {"byte order mark only", "", TTextEncoding::Utf8WithBom, TLineEnd::Lf, "\xEF\xBB\xBF"},
        {"single byte", "\xE2\x82\xAC \xC3\xA9\r\n", TTextEncoding::SingleByte, TLineEnd::Lf, "\x80 \xE9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SavedBytes(c.text, c.encoding, c.lineEnd), c.saved);
    }
    // A new document ends its last line too.
    EXPECT_EQ(SavedBytes("a\nb", TTextEncoding::Utf8, TLineEnd::CrLf, true), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(SavedBytes("a\n", TTextEncoding::Utf8, TLineEnd::CrLf, true), QByteArray("a\r\n"));
    EXPECT_EQ(SavedBytes("\xE2\x89\xA4\n", TTextEncoding::SingleByte, TLineEnd::Lf), std::nullopt);
}

// The text of a file as the preview and the snippets read it.
TEST(DocumentEncoding, DecodedTextFollowsTheDetectedEncoding)
{
    EXPECT_EQ(DecodedText("caf\xC3\xA9"), QStringLiteral(u"caf\u00e9"));
    EXPECT_EQ(DecodedText("\xEF\xBB\xBF\xE2\x82\xAC"), QStringLiteral(u"\u20ac"));
    EXPECT_EQ(DecodedText("\x93quoted\x94 \x80"), QStringLiteral(u"\u201cquoted\u201d \u20ac"));
}

}  // namespace
