/*
 * Builds a modal dialog of stacked pages and, at "Finish", turns what was entered into a project
 * file. The page buttons only move the current index; the entries stay in their controls, and
 * nothing is checked or written while paging. btnFinishClick gathers the controls into a
 * TNewProjectDetails, hands it to WriteNewProject and accepts the dialog only once that has
 * returned. Messages, questions and file dialogs go through the TPrompter reference, which
 * therefore has to outlive the wizard.
 */
#include "project/WizNewProject.h"

#include "core/IniFile.h"
#include "project/ProjectDialogs.h"
#include "project/ProjectFile.h"
#include "project/ProjectLifecycle.h"
#include "workbench/Prompter.h"

#include <QAction>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("New Project Wizard");

const QString IntroText = QStringLiteral(
    "This wizard will quickly create a project to work with using Tessarin.\r\n\r\n"
    "It collects the information to get the file running quickly, other information can be filled in via the "
    "main project interface.\r\n\r\n"
    "To move from page to page use the \"Back\" and \"Next\" buttons, at the end there will be a \"Finish\" "
    "button.  You can cancel at any time using the \"Cancel\" button.\r\n\r\n"
    "To start with please enter a filename in the box below, or use the Button to use a \"Save Dialog\".");
const QString DetailsText = QStringLiteral(
    "Now we just need to collect some project details for information's sake.  Other informational fields are "
    "available in the chief project settings dialog on the main interface.");
const QString FilesText = QStringLiteral(
    "You can add some pre-created files here to your project.  They will be sorted on the project tree upon "
    "load of your new project.");
const QString FinishedText = QStringLiteral(
    "You have now completed the New Project Wizard.\r\n\r\n"
    "To Continue merely press the \"Finish\" Button and your file will be created with the settings you have "
    "provided and then opened in the editor window.");

const QString AuthorHint = QStringLiteral("Enter the name of the project's author here...");
// Put into the memo as real text, unlike the placeholder hints of the line fields, so it is saved
// as the description when the user leaves it standing.
const QString DescriptionStart = QStringLiteral("Enter a brief  description of your project here...");
const QString NoFileName = QStringLiteral("Please set a filename for the project");
const QString ReplaceExisting = QStringLiteral(
    "This project file exists. Its details and file list will be replaced; its other settings are kept. Go on?");

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = label->font();
    font.setPointSize(18);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    return label;
}

QLabel* Text(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // A label guesses its format by default; fixed to plain text, it shows characters that look
    // like markup as they stand.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Hands the page's layout back through the reference so that the caller can append below the
// heading. The page has no parent yet: it gets an owner only when it is added to the stacked
// widget, so each page made here must be added there.
QWidget* Page(const QString& name, const QString& heading, QVBoxLayout*& layout)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 10, 16, 6);
    layout->addWidget(Heading(heading, page));
    return page;
}

// The hint is only a placeholder: text() stays empty until something is typed, so an untouched
// field reaches the project details as an empty value.
QLineEdit* LineField(const QString& name, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    return edit;
}

}  // namespace

TfrmWizNewProject::TfrmWizNewProject(TPrompter& prompter, std::function<QDateTime()> clock, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_prompter(prompter), m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("frmWizNewProject"));
    setWindowTitle(Caption);
    setModal(true);
    // Calling an empty std::function throws, and btnFinishClick calls m_clock without a check, so
    // the system clock stands in when none is given.
    if (!m_clock) m_clock = [] { return QDateTime::currentDateTime(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    m_nbWizard = new QStackedWidget(this);
    m_nbWizard->setObjectName(QStringLiteral("nbWizard"));
    layout->addWidget(m_nbWizard, 1);
    // BuildPages adds its pages to m_nbWizard, so the stack has to exist by now.
    BuildPages();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    auto* cancel = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-cancel")), QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtn1"));
    m_pbar = new QProgressBar(this);
    m_pbar->setObjectName(QStringLiteral("pbar"));
    m_pbar->setTextVisible(false);
    // A PageCount of 4 gives the range 0 to 3, the same numbers as the page indexes.
    // UpdateProgress later takes the maximum from the stack itself, so a page added in BuildPages
    // needs PageCount raised too, or the range changes at the first click.
    m_pbar->setRange(0, PageCount - 1);
    m_pbar->setValue(0);
    auto* back = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("Back"), this);
    back->setObjectName(QStringLiteral("btnBack"));
    auto* next = new QPushButton(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("Next"), this);
    next->setObjectName(QStringLiteral("BitBtn3"));
    next->setLayoutDirection(Qt::RightToLeft);  // the picture on the right of the caption
    for (QPushButton* button : {cancel, back, next}) {
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a line
        // field would then press one of them, possibly "Cancel".
        button->setAutoDefault(false);
        button->setMinimumWidth(90);
    }
    buttons->addWidget(cancel);
    buttons->addWidget(m_pbar, 1);
    buttons->addWidget(back);
    buttons->addWidget(next);
    layout->addLayout(buttons);

    // Cancelling has nothing to undo, because the project file is written only in btnFinishClick.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(back, &QPushButton::clicked, this, &TfrmWizNewProject::btnBackClick);
    connect(next, &QPushButton::clicked, this, &TfrmWizNewProject::BitBtn3Click);

    setFixedSize(655, 409);
    m_nbWizard->setCurrentIndex(0);
}

// The order of the addWidget calls on m_nbWizard sets the page indexes, and btnFinishClick counts
// on the file name being on page 0. Each call of Page redirects the one layout variable, so
// everything for a page has to be added before the next page is made.
void TfrmWizNewProject::BuildPages()
{
    QVBoxLayout* layout = nullptr;

    // Page 0: the introduction and the project file's name.
    QWidget* intro = Page(QStringLiteral("pgIntro"), QStringLiteral("Welcome"), layout);
    layout->addWidget(Text(IntroText, intro));
    layout->addStretch(1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Project Filename : "), intro));
    m_feFilename = LineField(QStringLiteral("feFilename"),
                             QStringLiteral("Enter project filename here, or use button to the right to select "
                                            "filename..."),
                             intro);
    QAction* browse =
        m_feFilename->addAction(QIcon::fromTheme(QStringLiteral("document-save-as")), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("feFilenameButton"));
    browse->setToolTip(QStringLiteral("Use to select filename"));
    connect(browse, &QAction::triggered, this, &TfrmWizNewProject::ChooseFileName);
    nameRow->addWidget(m_feFilename, 1);
    layout->addLayout(nameRow);
    m_nbWizard->addWidget(intro);

    // Page 1: the project's details.
    QWidget* details = Page(QStringLiteral("Page2"), QStringLiteral("Project Details"), layout);
    layout->addWidget(Text(DetailsText, details));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    m_name = LineField(QStringLiteral("txtProject_Name"),
                       QStringLiteral("Enter a descriptive name for your project here..."), details);
    m_author = LineField(QStringLiteral("txtProject_Author"), AuthorHint, details);
    m_created = new QDateEdit(details);
    m_created->setObjectName(QStringLiteral("deCreationDate"));
    m_created->setCalendarPopup(true);
    // Affects the display only: the text for the project file is made from the date by
    // ShortDateText, not from what the field shows.
    m_created->setDisplayFormat(QLocale::system().dateFormat(QLocale::ShortFormat));
    m_email = LineField(QStringLiteral("txtProject_Email"), AuthorHint, details);
    m_tagLine = LineField(QStringLiteral("txtProject_TagLine"), AuthorHint, details);
    m_description = new QPlainTextEdit(details);
    m_description->setObjectName(QStringLiteral("memProject_Desc"));
    m_description->setPlainText(DescriptionStart);
    // Tab types a tab character into the description instead of moving to the next control.
    m_description->setTabChangesFocus(false);
    form->addRow(QStringLiteral("Project Name : "), m_name);
    form->addRow(QStringLiteral("Project Creator : "), m_author);
    form->addRow(QStringLiteral("Creation Date : "), m_created);
    form->addRow(QStringLiteral("Project E-Mail : "), m_email);
    form->addRow(QStringLiteral("Project Tag-Line : "), m_tagLine);
    form->addRow(QStringLiteral("Description : "), m_description);
    layout->addLayout(form, 1);
    m_nbWizard->addWidget(details);

    // Page 2: a first set of files.
    QWidget* files = Page(QStringLiteral("pgFiles"), QStringLiteral("Project Files"), layout);
    layout->addWidget(Text(FilesText, files));
    auto* bar = new QToolBar(files);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setIconSize(QSize(32, 32));
    auto* add = new QToolButton(bar);
    add->setObjectName(QStringLiteral("ToolButton1"));
    add->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    add->setIconSize(QSize(32, 32));
    auto* remove = new QToolButton(bar);
    remove->setObjectName(QStringLiteral("ToolButton3"));
    remove->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    remove->setIconSize(QSize(32, 32));
    bar->addWidget(add);
    bar->addWidget(remove);
    connect(add, &QToolButton::clicked, this, &TfrmWizNewProject::ToolButton1Click);
    connect(remove, &QToolButton::clicked, this, &TfrmWizNewProject::ToolButton3Click);
    layout->addWidget(bar);
    // The list keeps its default single selection, so ToolButton3Click has at most one entry to
    // remove. The item texts are the file paths themselves and are read back from here at
    // "Finish".
    m_files = new QListWidget(files);
    m_files->setObjectName(QStringLiteral("lbProject_Files"));
    layout->addWidget(m_files, 1);
    m_nbWizard->addWidget(files);

    // Page 3: the end, with "Finish".
    QWidget* finished = Page(QStringLiteral("Page1"), QStringLiteral("Finished !"), layout);
    layout->addWidget(Text(FinishedText, finished));
    layout->addStretch(1);
    m_finish = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-ok-apply")), QStringLiteral("Finish"), finished);
    m_finish->setObjectName(QStringLiteral("btnFinish"));
    // As with the buttons below the pages, Enter in a field must not trigger this one, since it
    // writes the file.
    m_finish->setAutoDefault(false);
    m_finish->setMinimumHeight(40);
    connect(m_finish, &QPushButton::clicked, this, &TfrmWizNewProject::btnFinishClick);
    layout->addWidget(m_finish);
    layout->addStretch(1);
    m_nbWizard->addWidget(finished);
}

QString TfrmWizNewProject::FileName() const
{
    return m_feFilename->text();
}

void TfrmWizNewProject::UpdateProgress()
{
    // With four pages the maximum is 3: the third page, index 2, shows 2 of 3, and the bar is full
    // on the last page.
    m_pbar->setMaximum(m_nbWizard->count() - 1);
    m_pbar->setValue(m_nbWizard->currentIndex());
}

void TfrmWizNewProject::btnBackClick()
{
    if (m_nbWizard->currentIndex() > 0) m_nbWizard->setCurrentIndex(m_nbWizard->currentIndex() - 1);
    UpdateProgress();
}

void TfrmWizNewProject::BitBtn3Click()
{
    // On the last page the click changes nothing; only "Finish" leads on from there. Paging
    // forward does not ask for a file name, so a missing one comes up first in btnFinishClick.
    if (m_nbWizard->currentIndex() < m_nbWizard->count() - 1)
        m_nbWizard->setCurrentIndex(m_nbWizard->currentIndex() + 1);
    UpdateProgress();
}

void TfrmWizNewProject::ChooseFileName()
{
    // An existing file is asked about at "Finish" in the program's own words, however its name
    // came, so the dialog does not ask too.
    const QString name = m_prompter.SaveFileName(ProjectDialogs::NewProjectTitle, m_feFilename->text(),
                                                 ProjectDialogs::QtFilter(ProjectDialogs::NewProjectFilter),
                                                 ProjectDialogs::NewProjectExtension, TOverwrite::CallerAsks);
    // An empty result means that no name was chosen, and what the field held before stays.
    if (!name.isEmpty()) m_feFilename->setText(name);
}

void TfrmWizNewProject::ToolButton1Click()
{
    // The files of a site lie beside its project file: the dialog starts there once a name is set.
    const QStringList chosen = m_prompter.OpenFileNames(ProjectDialogs::AddFilesTitle, ProjectFolder(FileName()),
                                                        ProjectDialogs::QtFilter(ProjectDialogs::AddFilesFilter), true);
    // New picks go behind the earlier ones, so files from several folders can be gathered in
    // several rounds.
    for (const QString& file : chosen) m_files->addItem(file);
}

void TfrmWizNewProject::ToolButton3Click()
{
    const QList<QListWidgetItem*> selected = m_files->selectedItems();
    // Deleting a QListWidgetItem also takes it out of its list. Without a selection the click does
    // nothing.
    if (!selected.isEmpty()) delete selected.first();
}

void TfrmWizNewProject::btnFinishClick()
{
    const QString fileName = FileName();
    if (fileName.isEmpty()) {
        m_prompter.ShowMessage(NoFileName);
        return;
    }
    // "Finish" rewrites an existing project's details and its whole file list. Asked here, where
    // the name can no longer change; No goes back to the name with nothing written. A file that
    // is not a project is never rewritten.
    const QFileInfo existing(fileName);
    // A name that does not exist yet skips the check and the question. So does a folder, which is
    // left to WriteNewProject.
    if (existing.exists() && !existing.isDir()) {
        QString problem;
        // A file that cannot be read is handled like one with unsuitable content: either way
        // problem ends up holding a text, and that alone blocks the rewrite.
        try {
            problem = CheckProjectFileContent(fileName);
        } catch (const EInOutError& error) {
            problem = error.Message();
        }
        if (!problem.isEmpty()) m_prompter.ShowMessage(fileName + QStringLiteral("\n\r") + problem);
        // The order of the two conditions matters: with a problem found, the question is never
        // asked, so the user is not offered to replace a file that is refused anyway. An answer
        // other than Yes counts as No. Details and file list stay in their controls, so only the
        // name has to be entered again.
        if (!problem.isEmpty() ||
            m_prompter.AskQuestion(fileName + QStringLiteral("\n\r") + ReplaceExisting) != TModalResult::Yes) {
            m_nbWizard->setCurrentIndex(0);
            UpdateProgress();
            m_feFilename->setFocus();
            return;
        }
    }
    TNewProjectDetails details;
    // The details hold bytes, so the text is encoded in the system's local encoding here;
    // characters which that encoding cannot represent do not survive.
    details.Name = m_name->text().toLocal8Bit();
    details.Author = m_author->text().toLocal8Bit();
    details.Email = m_email->text().toLocal8Bit();
    details.TagLine = m_tagLine->text().toLocal8Bit();
    // A memo with "one" and "two" on separate lines gives two entries, and an emptied memo gives
    // none.
    details.Description = TextLines(m_description->toPlainText());
    // The field supplies only a date, so midnight completes the QDateTime that ShortDateText is
    // given. Both dates go through that function and so get their text in the same way.
    details.Created = ShortDateText(QDateTime(m_created->date(), QTime(0, 0)));
    // Taken from m_clock rather than from the system directly, so a clock passed to the
    // constructor decides this date.
    details.Modified = ShortDateText(m_clock());
    for (int i = 0; i < m_files->count(); ++i) details.Files.append(m_files->item(i)->text());
    // A file that cannot be written keeps the wizard open with everything entered, so that
    // another name can be chosen.
    try {
        WriteNewProject(fileName, details);
    } catch (const EInOutError& error) {
        m_prompter.ShowError(error.Message());
        return;
    }
    // Reached only after WriteNewProject has returned without an error, so an accepted dialog
    // tells the caller that FileName() names a project file that was written. Accepting any
    // earlier would close the wizard and lose the entries when the write fails.
    accept();
}
