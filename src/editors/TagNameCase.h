#pragma once
// The letter case of the tags the HTML editor's insertion commands write: as their table has them
// (upper case, "<P align=\"left\">") or in lower case ("<p align=\"left\">"). Only the element
// names change; attributes and their values stay as they are.

#include <QString>

// markup with the name of every tag ("<NAME" and "</NAME") in lower case.
QString LowerCaseTagNames(const QString& markup);
