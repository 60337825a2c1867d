/*
 * Describes VBScript to QScintilla, which does the colouring. The engine named by lexer() splits
 * the text into numbered styles, using the word lists from keywords(). For each style number
 * QScintilla then asks description() whether the style is in use, and takes its colour and line
 * fill from the methods below.
 */
#include "editors/VbScriptLexer.h"

#include <QColor>

TVbScriptLexer::TVbScriptLexer(QObject* parent) : QsciLexer(parent) {}

// QScintilla also builds the key of stored lexer settings from this name, so changing it orphans
// them.
const char* TVbScriptLexer::language() const
{
    return "VBScript";
}

// Scintilla looks its engine up by this exact string; an unknown name leaves the text uncoloured.
const char* TVbScriptLexer::lexer() const
{
    return "vbscript";
}

// Words are lower case because the engine lowers each word before looking it up. Each literal but
// the last ends in a space; without it "erase" and "error" would join into one word.
const char* TVbScriptLexer::keywords(int set) const
{
    // QScintilla numbers the lists from 1.
    if (set == 1)
        return "and as byref byval call case class const default dim do each else elseif empty end eqv erase "
               "error execute exit explicit false for function get goto if imp in is let loop me mod new next not "
               "nothing null on option or preserve private property public randomize redim rem resume select set "
               "step stop sub then to true until wend while with xor";
    if (set == 2)
        return "abs array asc atn cbool cbyte ccur cdate cdbl chr cint clng cos createobject csng cstr date "
               "dateadd datediff datepart dateserial datevalue day escape eval exp filter fix formatcurrency "
               "formatdatetime formatnumber formatpercent getlocale getobject getref hex hour inputbox instr instrrev "
               "int isarray isdate isempty isnull isnumeric isobject join lbound lcase left len loadpicture log "
               "ltrim mid minute month monthname msgbox now oct replace rgb right rnd round rtrim scriptengine "
               "second setlocale sgn sin space split sqr strcomp string strreverse tan time timer timeserial "
               "timevalue trim typename ubound ucase unescape vartype weekday weekdayname year";
    // Keyword3 and Keyword4 have names and colours below but get no words from here.
    return nullptr;
}

// A new style needs a case here as well as in defaultColor(), or its colour is never applied.
QString TVbScriptLexer::description(int style) const
{
    // A style without a description is one QScintilla leaves unset.
    switch (style) {
    case Default:
        return QStringLiteral("Default");
    case Comment:
        return QStringLiteral("Comment");
    case Number:
        return QStringLiteral("Number");
    case Keyword:
        return QStringLiteral("Keyword");
    case String:
        return QStringLiteral("String");
    case Preprocessor:
        return QStringLiteral("Preprocessor");
    case Operator:
        return QStringLiteral("Operator");
    case Identifier:
        return QStringLiteral("Identifier");
    case Date:
        return QStringLiteral("Date");
    case UnclosedString:
        return QStringLiteral("Unclosed string");
    case BuiltInFunction:
        return QStringLiteral("Built-in function");
    case Keyword3:
        return QStringLiteral("Keyword set 3");
    case Keyword4:
        return QStringLiteral("Keyword set 4");
    case Constant:
        return QStringLiteral("Constant");
    case Asm:
        return QStringLiteral("Inline assembler");
    case Label:
        return QStringLiteral("Label");
    case Error:
        return QStringLiteral("Error");
    case HexNumber:
        return QStringLiteral("Hexadecimal number");
    case BinNumber:
        return QStringLiteral("Binary number");
    default:
        return QString();
    }
}

// Colours for the light scheme; the editor derives the dark ones from them. Default, Identifier,
// Asm and Label fall through to black.
QColor TVbScriptLexer::defaultColor(int style) const
{
    switch (style) {
    case Comment:
        return QColor(0, 128, 0);
    case Number:
    case HexNumber:
    case BinNumber:
    case Date:
        return QColor(9, 134, 88);
    case Keyword:
        return QColor(0, 0, 200);
    case String:
    case UnclosedString:
        return QColor(163, 21, 21);
    case Preprocessor:
        return QColor(128, 64, 0);
    case Operator:
        return QColor(0, 0, 128);
    case BuiltInFunction:
        return QColor(128, 0, 128);
    case Keyword3:
    case Keyword4:
    case Constant:
        return QColor(0, 110, 140);
    case Error:
        return QColor(200, 0, 0);
    default:
        return QColor(0, 0, 0);
    }
}

// The unclosed string's background runs on to the right edge, past the last character, which sets
// it apart from String, whose text colour it shares.
bool TVbScriptLexer::defaultEolFill(int style) const
{
    return style == UnclosedString;
}
