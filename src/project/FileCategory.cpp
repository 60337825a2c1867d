/*
 * Looks up a file name's upper-cased extension in fixed list texts. FileCategory and the yes/no
 * tests all go through ExtensionInList, so they share its matching rules. Captions and images come
 * from tables indexed by the same category number.
 */
#include "FileCategory.h"

namespace {

// Entries must stay in enum order, here and in the two tables below.
const char* const Lists[FileCategoryCount] = {
    PageExtensions, StyleSheetExtensions, ScriptExtensions, ImageExtensions, SpecialExtensions, ConfigExtensions, "",
};

const char* const Captions[FileCategoryCount] = {
    "HTML Based", "Style Sheets", "Scripts", "Images", "Special", "Config", "Other",
};

constexpr int Images[FileCategoryCount] = {2, 6, 4, 3, 5, 7, 5};

bool ValidCategory(int category)
{
    return category >= 0 && category < FileCategoryCount;
}

}  // namespace

const char* CategoryExtensions(int category)
{
    return ValidCategory(category) ? Lists[category] : "";
}

QString CategoryCaption(int category)
{
    return ValidCategory(category) ? QString::fromLatin1(Captions[category]) : QString();
}

int CategoryImageIndex(int category)
{
    // A number outside 0 to 6 gets the image of fcOther, 5.
    return ValidCategory(category) ? Images[category] : Images[fcOther];
}

QString UpperExtension(const QString& fileName)
{
    const qsizetype slash = qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // The last dot belongs to a folder: "a.b/c" has dot 1, slash 3.
    if (dot < 0 || dot < slash) return QString();
    QString extension = fileName.mid(dot);
    for (QChar& c : extension)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - ('a' - 'A'));
    return extension;
}

bool ExtensionInList(const QString& fileName, const char* list)
{
    const QString extension = UpperExtension(fileName);
    if (extension.isEmpty() || !list) return false;
    // The dot keeps ".ML" from matching inside ".HTML".
    return QLatin1String(list).contains(extension, Qt::CaseSensitive);
}

int FileCategory(const QString& fileName)
{
    // Order decides ties: ".C" occurs in " .CSS" and in ".CGI", so "x.c" returns 1.
    for (int category = 0; category < fcOther; ++category)
        if (ExtensionInList(fileName, Lists[category])) return category;
    return fcOther;
}

bool IsPageOrScript(const QString& fileName)
{
    return ExtensionInList(fileName, PageExtensions) || ExtensionInList(fileName, ScriptExtensions);
}

bool IsImageFile(const QString& fileName)
{
    return ExtensionInList(fileName, ImageExtensions);
}

bool IsScriptFile(const QString& fileName)
{
    return ExtensionInList(fileName, ScriptExtensions);
}
