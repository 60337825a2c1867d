/*
 * Lowers the letters and digits right after "<" or "</" in a copy.
 */
#include "editors/TagNameCase.h"

QString LowerCaseTagNames(const QString& markup)
{
    QString out = markup;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i] != QLatin1Char('<')) continue;
        qsizetype name = i + 1;
        if (name < out.size() && out[name] == QLatin1Char('/')) ++name;
        for (; name < out.size() && out[name].isLetterOrNumber(); ++name) out[name] = out[name].toLower();
        // The loop's ++i then lands on name, so "<<P" gives "<<p".
        i = name - 1;
    }
    return out;
}
