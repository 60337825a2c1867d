#pragma once
// Classification of a project's files by extension into seven fixed categories. The extension
// lists are shared: the publish run tells pages and scripts from other files with them, the
// document tabs pick their editor with them and the insert-image dialog finds pictures with them.
//
// The test is a substring test: the upper-cased extension, dot included, is looked for anywhere
// in a list text, so a leading part of a listed extension matches too (".HT" is a page, ".JP" a
// picture).

#include <QString>

enum TFileCategory : int {
    fcHtml = 0,
    fcStyleSheet = 1,
    fcScript = 2,
    fcImage = 3,
    fcSpecial = 4,
    fcConfig = 5,
    fcOther = 6,
};

inline constexpr int FileCategoryCount = 7;

// The list texts of categories 0 to 5 (category 6 takes every file no list claims).
inline constexpr char PageExtensions[] = " .HTML .HTM .XHTML .PHP";
inline constexpr char StyleSheetExtensions[] = " .CSS";
inline constexpr char ScriptExtensions[] = " .JS .VBSCRIPT .ASP .VBS .VB .PL .PM .CGI";
inline constexpr char ImageExtensions[] = " .PNG .JPG .JPEG .BMP .WMF .JP2 .GIF";
inline constexpr char SpecialExtensions[] = " .TIP";
inline constexpr char ConfigExtensions[] = " .CFG .SETTINGS .INI .CONFIG";

// The list text of a category; empty for fcOther.
const char* CategoryExtensions(int category);
// The caption of a category's node ("HTML Based", ...).
QString CategoryCaption(int category);
// The image index of a category's file nodes.
int CategoryImageIndex(int category);

// The extension of the file name (after its last folder separator, "\" or "/"), from its last "."
// to its end, dot included, with ASCII letters in upper case; empty without a ".".
QString UpperExtension(const QString& fileName);

// True when the file's extension is not empty and occurs anywhere in list.
bool ExtensionInList(const QString& fileName, const char* list);

// The category of a file: the first of the lists 0 to 5 that holds its extension, else fcOther.
int FileCategory(const QString& fileName);

// Pages and scripts (categories 0 and 2) are the files whose ZorvoTags are expanded.
bool IsPageOrScript(const QString& fileName);
// Categories 3 and 2, as the document tabs use them.
bool IsImageFile(const QString& fileName);
bool IsScriptFile(const QString& fileName);
