/*
 * Builds the editors' three Preferences pages and turns the stored values into behaviour. Pages
 * and readers meet in the settings keys: a row writes under a key, and EditorLookOf,
 * InsertsLowerCaseTags or StartBrowserCommand reads the same key. Editors and previews get their
 * look once at the start and again at each Changed signal, while the tag case and the browser
 * command are read afresh at each call.
 */
#include "editors/EditorPreferences.h"

#include "core/ExecLine.h"
#include "core/SettingsValues.h"
#include "workbench/AppearancePreferences.h"
#include "workbench/Preferences.h"
#include "workbench/PreferencesForm.h"
#include "workbench/WorkbenchHost.h"

#include <QIcon>
#include <QLineEdit>

namespace {

// The seven keys shown here are the ones EditorLookOf reads. A new editor setting needs a row here
// and a line there, or it will be shown without effect.
TPreferencesPage* NewEditorPage()
{
    auto* form = new TPreferencesForm;
    form->AddFontFamily(SettingsKeys::EditorFont, QStringLiteral("Font:"), QStringLiteral("cboEditorFont"));
    form->AddNumber(SettingsKeys::EditorFontSize, QStringLiteral("Font size (pixels):"), QStringLiteral("spnFontSize"));
    form->AddNumber(SettingsKeys::TabWidth, QStringLiteral("Tab width:"), QStringLiteral("spnTabWidth"));
    form->AddCheck(SettingsKeys::IndentWithSpaces, QStringLiteral("Indent with spaces"),
                   QStringLiteral("chkIndentWithSpaces"));
    form->AddChoice(SettingsKeys::NewFileLineEnd, QStringLiteral("Line ends of new files:"),
                    {QStringLiteral("CR LF (Windows)"), QStringLiteral("LF (Linux, macOS)")},
                    QStringLiteral("cboNewFileLineEnd"));
    form->AddCheck(SettingsKeys::ShowWhiteSpace, QStringLiteral("Show white space"),
                   QStringLiteral("chkShowWhiteSpace"));
    form->AddCheck(SettingsKeys::WrapLines, QStringLiteral("Wrap long lines"), QStringLiteral("chkWrapLines"));
    return form;
}

TPreferencesPage* NewInsertionPage()
{
    auto* form = new TPreferencesForm;
    form->AddChoice(SettingsKeys::TagCase, QStringLiteral("Letter case of inserted tags:"),
                    {QStringLiteral("Upper case (<B>)"), QStringLiteral("Lower case (<b>)")},
                    QStringLiteral("cboTagCase"));
    form->AddNote(QStringLiteral("The insertion commands of the HTML editor's tool bar and keys write their tags "
                                 "in this case; custom tags keep their own."));
    return form;
}

TPreferencesPage* NewBrowserPage()
{
    auto* form = new TPreferencesForm;
    // The placeholder shows what an empty field means, in line with StartBrowserCommand, which
    // answers NoCommand for it.
    form->AddText(SettingsKeys::BrowserCommand, QStringLiteral("Web browser command:"),
                  QStringLiteral("txtBrowserCommand"))
        ->setPlaceholderText(QStringLiteral("the desktop's default web browser"));
    form->AddNote(QStringLiteral("Browse (F5) runs this command with the page's path as its last argument, or in "
                                 "place of %f (%u for its file:// address). It runs without a shell; put an "
                                 "argument with blanks in double quotes. Empty: the desktop's default web browser."));
    return form;
}

}  // namespace

void InstallEditorPreferencePages(TWorkbenchHost& host)
{
    TPreferences& preferences = host.Preferences();
    // The page function is handed over, not called, so the form is not built here at installation.
    preferences.AddPage({QStringLiteral("pgEditor"), QStringLiteral("Editor"),
                         QIcon::fromTheme(QStringLiteral("accessories-text-editor")), NewEditorPage});
    preferences.AddPage({QStringLiteral("pgInsertion"), QStringLiteral("Insertion commands"),
                         QIcon::fromTheme(QStringLiteral("format-text-bold")), NewInsertionPage});
    preferences.AddPage({QStringLiteral("pgBrowser"), QStringLiteral("Browser"),
                         QIcon::fromTheme(QStringLiteral("internet-web-browser")), NewBrowserPage});
}

TEditorLook EditorLookOf(const TSettingsValues& values)
{
    TEditorLook look;
    look.FontFamily = values.Text(SettingsKeys::EditorFont);
    look.FontPixels = values.Integer(SettingsKeys::EditorFontSize);
    look.TabWidth = values.Integer(SettingsKeys::TabWidth);
    look.IndentWithSpaces = values.Bool(SettingsKeys::IndentWithSpaces);
    // Just the exact value "LF" selects LF; another value, an unknown one included, falls back to
    // CR LF.
    look.NewFileLineEnd = values.Bytes(SettingsKeys::NewFileLineEnd) == "LF" ? TLineEnd::Lf : TLineEnd::CrLf;
    look.ShowWhiteSpace = values.Bool(SettingsKeys::ShowWhiteSpace);
    look.WrapLines = values.Bool(SettingsKeys::WrapLines);
    // The colour scheme has no row on the editor page; it is worked out from the same values by
    // the appearance preferences.
    look.Dark = DarkColourScheme(values);
    return look;
}

void FollowEditorPreferences(TSourceEditor& editor, TWorkbenchHost& host)
{
    TPreferences& preferences = host.Preferences();
    // Both captures refer to the objects themselves, not to this function's parameters, so they
    // stay usable after it returns. The values are read at the time of the call, which gives the
    // newest ones.
    const auto follow = [&editor, &preferences] { editor.SetLook(EditorLookOf(preferences.Values())); };
    // The editor is the connection's context object: Qt drops the connection when the editor is
    // destroyed, so the lambda cannot run with a dangling reference.
    QObject::connect(&preferences, &TPreferences::Changed, &editor, follow);
    follow();
}

void FollowPreviewScheme(QWidget& preview, TWorkbenchHost& host)
{
    TPreferences& preferences = host.Preferences();
    const auto follow = [&preview, &preferences] { ApplyViewScheme(preview, DarkColourScheme(preferences.Values())); };
    QObject::connect(&preferences, &TPreferences::Changed, &preview, follow);
    // The signal reports later changes only; without this call the preview would keep its initial
    // colours until the next one.
    follow();
}

bool InsertsLowerCaseTags(const TWorkbenchHost& host)
{
    // The stored word must match exactly; for another value the tags are written in upper case.
    return host.Preferences().Values().Bytes(SettingsKeys::TagCase) == "Lower";
}

TBrowserStart StartBrowserCommand(TWorkbenchHost& host, const QString& path)
{
    // Trimming makes a command of blanks count as none, so the caller gets NoCommand instead of a
    // failed start.
    const QString command = host.Preferences().Values().Text(SettingsKeys::BrowserCommand).trimmed();
    if (command.isEmpty()) return TBrowserStart::NoCommand;
    const QStringList line = SplitExecLine(command, path);
    // The first part is the program and the rest its arguments: "viewer -n" for /tmp/a.html starts
    // viewer with "-n" and "/tmp/a.html". A command that splits into nothing must be caught before
    // first() and is reported as Failed.
    const bool started = !line.isEmpty() && host.Launcher().StartProgram(line.first(), line.mid(1));
    return started ? TBrowserStart::Started : TBrowserStart::Failed;
}
