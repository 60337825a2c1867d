/*
 * Turns a command line into a program and its arguments in two passes: SplitWords cuts it into
 * words and notes which of them had quotes, then SplitExecLine replaces the codes in each word.
 * Since the file is put in after the splitting, a path with blanks stays one argument and its
 * quotes or percent signs are not interpreted.
 */
#include "core/ExecLine.h"

#include <QUrl>

namespace {

// Splits at blanks outside quotes; false for a quote that is not closed.
bool SplitWords(const QString& line, QStringList& words, QList<bool>& quoted)
{
    QString word;
    bool inWord = false, inQuotes = false, wordQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c == QLatin1Char('\\') && i + 1 < line.size()) word += line[++i];
            else if (c == QLatin1Char('"')) inQuotes = false;
            else word += c;
        } else if (c == QLatin1Char('"')) {
            // The quote itself starts a word, so "" gives an empty argument. A quote may also open
            // inside a word: a"b c"d becomes the single word ab cd, marked as quoted.
            inQuotes = inWord = wordQuoted = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord) {
                words.append(word);
                quoted.append(wordQuoted);
            }
            word.clear();
            inWord = wordQuoted = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inQuotes) return false;
    if (inWord) {
        words.append(word);
        quoted.append(wordQuoted);
    }
    return true;
}

}  // namespace

QStringList SplitExecLine(const QString& line, const QString& file)
{
    QStringList words;
    QList<bool> quoted;
    if (!SplitWords(line, words, quoted)) return {};
    const QString address = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    QStringList command;
    bool filePut = false;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString& word = words[w];
        // A code standing alone may become nothing; in quotes or inside a word it is replaced.
        if (!quoted[w] && word.size() == 2 && word[0] == QLatin1Char('%') &&
            QStringLiteral("icknvmdDN").contains(word[1]))
            continue;
        QString out;
        for (qsizetype i = 0; i < word.size(); ++i) {
            // A percent sign at the end of a word has no code after it and is kept, as in "100%".
            if (word[i] != QLatin1Char('%') || i + 1 == word.size()) {
                out += word[i];
                continue;
            }
            // Taking the code here moves past both characters, so "%%f" gives the text "%f" and
            // not the path. An unknown code adds nothing: "x%iy" becomes "xy".
            const QChar code = word[++i];
            if (code == QLatin1Char('%')) {
                out += code;
            } else if (code == QLatin1Char('f') || code == QLatin1Char('F')) {
                out += file;
                filePut = true;
            } else if (code == QLatin1Char('u') || code == QLatin1Char('U')) {
                out += address;
                filePut = true;
            }
        }
        command.append(out);
    }
    // This comes before the file is appended; otherwise a line of nothing but dropped codes would
    // make the file itself the program.
    if (command.isEmpty() || command.first().isEmpty()) return {};
    if (!filePut) command.append(file);
    return command;
}
