// The image viewer in a document tab of the main window (the size line, Get Code, the clipboard)
// and the insert-image dialog as the HTML editor's image command shows it: the project list, the
// relative reference, Read Dimensions, the browse button and the alternative text.

#include "editors/ImageViewer.h"
#include "editors/EditorsFeature.h"
#include "editors/HTMLEditor.h"
#include "editors/ImageDialog.h"
#include "editors/PictureFile.h"
#include "editors/SourceEditor.h"
#include "support/FifoWatchdog.h"
#include "support/MainWindowFixture.h"
#include "workbench/DocumentArea.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>

namespace {

// A picture of width by height pixels, red but for a blue top left pixel.
void WritePicture(const QString& path, int width, int height)
{
    // QImage::save does not create missing folders, so a path such as site/images/logo.png needs
    // its folder made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill has to come first; after the blue pixel
    // it would paint it over.
    image.fill(Qt::red);
    image.setPixelColor(0, 0, Qt::blue);
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but goes on
    // without the picture.
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

// Sets the process's current folder for the lifetime of the object.
class TScopedCurrentFolder {
public:
    // m_old is set in the initialiser list, before the body changes the folder. Constructed with
    // the current path it changes nothing, and serves only to undo what the tested code does to
    // the folder later.
    explicit TScopedCurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
    // Runs also when an ASSERT leaves a test early, so the changed folder does not leak into the
    // next test. A local object of this class goes before the fixture's m_dir, so the process has
    // left that folder by then.
    ~TScopedCurrentFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

// An SVG picture of 10 by 10 blue pixels with a 5 by 5 <image> at its top left that names reference.
QByteArray SvgNaming(const QString& reference)
{
    // The blue rectangle is drawn first and the <image> over it, so its square stays blue unless
    // the named picture was loaded. reference goes in unescaped: it must hold no quote, ampersand
    // or angle bracket.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\" fill=\"blue\"/>"
           "<image x=\"0\" y=\"0\" width=\"5\" height=\"5\" xlink:href=\"" +
           reference.toUtf8() + "\"/></svg>";
}

// The tag expected for m_logo seen from m_page: from site/pages one folder up, then down into
// images.
const QString LogoTag = QStringLiteral("<img src=\"../images/logo.png\" width=\"120\" height=\"40\" alt=\"logo.png\">");

}  // namespace

// A window with the editors installed, and a site: site/images/logo.png (120 by 40 pixels),
// site/pages/about.html and a project file in site/ that lists them.
class ImageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base class is set up first and torn down last, so the window made here lives wholly
        // between the two.
        MainWindowTest::SetUp();
        m_window = MakeWindow();
        // Host() goes through m_window, so this cannot come before MakeWindow.
        InstallEditorsFeature(Host());
        m_logo = m_dir.File(QStringLiteral("site/images/logo.png"));
        WritePicture(m_logo, 120, 40);
        m_page = m_dir.File(QStringLiteral("site/pages/about.html"));
        WriteBytes(m_page, "<p></p>");
        m_project = m_dir.File(QStringLiteral("site/site.Vellumo"));
        // Only two of the four entries are pictures, so the list has something to filter out.
        // images\photo.jpeg is never written to the disk: it stands for a picture that the project
        // lists but that is missing.
        WriteBytes(m_project, "[Files]\r\nCount=4\r\n1=pages\\about.html\r\n2=images\\logo.png\r\n"
                              "3=notes.txt\r\n4=images\\photo.jpeg\r\n");
    }

    void TearDown() override
    {
        // The window goes while the base's set-up and the files in m_dir still exist.
        m_window.reset();
        MainWindowTest::TearDown();
    }

    TWorkbenchHost& Host() const { return m_window->Host(); }

    TframeImageViewer* OpenViewer(const QString& path)
    {
        // Null when no document was opened and also when the frame is of another kind, so callers
        // check the result before they use it.
        return qobject_cast<TframeImageViewer*>(Host().Documents().OpenFile(path));
    }

    // A dialog for the page, as the image command makes it.
    std::unique_ptr<TfrmDLGImage> NewDialog()
    {
        // The dialog has both an owner here and a parent window. The caller's unique_ptr must go
        // first, as it does for a local in a test: the dialog then leaves its parent's children,
        // and m_window does not delete it again.
        auto dialog = std::make_unique<TfrmDLGImage>(Host(), m_window.get());
        // The page's folder is the base for relative references and the folder where browsing
        // starts.
        dialog->PageFileName = m_page;
        return dialog;
    }

    // Opens the project list, then chooses its first entry with the keyboard as a user does.
    static void ChooseFirstProjectImage(TfrmDLGImage& dialog)
    {
        // Opening the list is what fills it, and it leaves no entry chosen (index -1), so one Down
        // key reaches entry 0. The popup is closed first so that the key goes to the box itself. A
        // key press counts as a user's choice; setCurrentIndex would not send the box's activated
        // signal.
        dialog.cboProjectImages()->showPopup();
        dialog.cboProjectImages()->hidePopup();
        QTest::keyClick(dialog.cboProjectImages(), Qt::Key_Down);
    }

    // Declared before m_window, so it is destroyed after it.
    TTestDir m_dir;
    std::unique_ptr<TfrmMain> m_window;
    QString m_logo;
    QString m_page;
    QString m_project;
};

// ---- the image viewer ----------------------------------------------------------------------------

TEST_F(ImageTest, ViewerShowsPictureAtNaturalSizeWithItsSizeLine)
{
    const QString big = m_dir.File(QStringLiteral("big.png"));
    WritePicture(big, 640, 480);
    TframeImageViewer* viewer = OpenViewer(big);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Kind(), tkImage);
    EXPECT_EQ(viewer->FileName(), big);
    EXPECT_FALSE(viewer->Modified());
    EXPECT_EQ(viewer->stDimensions()->text(), QStringLiteral("640x480"));
    // The picture widget has the full 640 by 480 pixels whatever room the tab has; the scroll area
    // around it takes up the difference.
    EXPECT_EQ(viewer->imgViewer()->size(), QSize(640, 480));
    EXPECT_EQ(viewer->ScrollBox1()->widget(), viewer->imgViewer());
    EXPECT_EQ(viewer->OwnerTab(), Host().Documents().Tabs());
    EXPECT_EQ(Host().Documents().Tabs()->tabText(Host().Documents().CurrentIndex()), QStringLiteral("big.png"));
    // The prompter records what would have been shown to the user, so an empty list means a silent
    // open. The joined text names any unexpected prompt in the failure.
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImageTest, UnreadablePictureIsReportedAndLeavesNoTab)
{
    const QString broken = m_dir.File(QStringLiteral("broken.png"));
    // The name ends in .png but the content is plain text, so the failure comes from decoding and
    // not from the name or a missing file.
    WriteBytes(broken, "not a picture");
    EXPECT_EQ(OpenViewer(broken), nullptr);
    EXPECT_EQ(Host().Documents().Count(), 0);
    // ASSERT, since Calls[0] below would be out of range on an empty list.
    ASSERT_EQ(m_prompter->Calls.size(), 1);
    EXPECT_TRUE(m_prompter->Calls[0].startsWith(QStringLiteral("Error: "))) << m_prompter->Calls[0].toStdString();
    EXPECT_TRUE(m_prompter->Calls[0].contains(broken)) << m_prompter->Calls[0].toStdString();
}

TEST_F(ImageTest, GetCodeTagBelowTheSourceRootOnTheClipboardAndInAMessage)
{
    // Same file name and size as m_logo but in a folder beside site/, so the expected tags differ
    // in nothing but the reference.
    const QString outside = m_dir.File(QStringLiteral("pics/logo.png"));
    WritePicture(outside, 120, 40);
    // Ends in a slash; the case without a separator takes that one byte off with chopped(1).
    const QByteArray siteRoot = QFile::encodeName(m_dir.File(QStringLiteral("site/")));
    struct TCase {
        const char* name;
        QByteArray publishing;  // the project's "Publishing" section; null: no project
        QString image;
        QString reference;
    } cases[] = {
        {"no project", QByteArray(), m_logo, QStringLiteral("logo.png")},
        {"root with separator", "SourceRoot=" + siteRoot, m_logo, QStringLiteral("images/logo.png")},
        {"root without separator", "SourceRoot=" + siteRoot.chopped(1), m_logo, QStringLiteral("/images/logo.png")},
        {"picture outside the root", "SourceRoot=" + siteRoot, outside, QDir::fromNativeSeparators(outside)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A default QByteArray is null, which sets the case without a project apart from those
        // that write a section.
        if (c.publishing.isNull()) {
            Host().SetProjectFile(QString());
        } else {
            // The file is replaced under the same path and then set again, so the root of the case
            // before must not linger. For the root the match is a plain prefix: ".../site/" taken
            // off ".../site/images/logo.png" leaves "images/logo.png", while ".../site" leaves
            // "/images/logo.png".
            WriteBytes(m_project, "[Publishing]\r\n" + c.publishing + "\r\n");
            Host().SetProjectFile(m_project);
        }
        m_prompter->Calls.clear();
        TframeImageViewer* viewer = OpenViewer(c.image);
        ASSERT_NE(viewer, nullptr);
        viewer->btnGetCode()->click();
        // The alternative text is the bare file name in each case, even where the reference is a
        // full path.
        const QString tag = QStringLiteral("<img src=\"") + c.reference +
                            QStringLiteral("\" width=\"120\" height=\"40\" alt=\"logo.png\">");
        EXPECT_EQ(QApplication::clipboard()->text(), tag);
        // The whole list is compared, so a second message would fail too. The line break is
        // "\n\r", in that order.
        EXPECT_EQ(m_prompter->Calls,
                  QStringList{QStringLiteral("Message: ") + tag + QStringLiteral("\n\rSent to clipboard")});
    }
}

TEST_F(ImageTest, CopyGivesABitmapWhileCutAndPasteDoNothing)
{
    TframeImageViewer* viewer = OpenViewer(m_logo);
    ASSERT_NE(viewer, nullptr);
    QClipboard* clipboard = QApplication::clipboard();
    // A known text on the clipboard shows whether Cut overwrites it, and gives Paste something it
    // could have taken.
    clipboard->setText(QStringLiteral("kept"));
    Host().Action(TCommand::actEditCut)->trigger();
    Host().Action(TCommand::actEditPaste)->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));
    EXPECT_EQ(viewer->stDimensions()->text(), QStringLiteral("120x40"));

    Host().Action(TCommand::actEditCopy)->trigger();
    const QImage copied = clipboard->image();
    // ASSERT, since without an image on the clipboard the pixel reads below would be out of range.
    ASSERT_EQ(copied.size(), QSize(120, 40));
    // The only blue pixel is at the top left and (119, 39) is the last of 120 by 40, so a flipped
    // or cropped copy would show here.
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(copied.pixelColor(119, 39), QColor(Qt::red));
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// ---- what an SVG picture names -------------------------------------------------------------------

TEST_F(ImageTest, SvgPictureReadsOnlyTheRegularFilesItNames)
{
    // Nobody writes this FIFO: whoever opens it to read waits for ever.
    const QString fifo = m_dir.File(QStringLiteral("pipe"));
    // mkfifo takes the name in the file system's encoding and returns 0 on success. Without the
    // FIFO the cases below would prove nothing, so the test stops.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Red except for its own pixel (0, 0). At 5 by 5 it fills the <image> square exactly, and the
    // check at (3, 3) stays clear of the blue corner.
    WritePicture(m_dir.File(QStringLiteral("pictures/inner.png")), 5, 5);
    // A name relative to the current folder reaches the FIFO; the SVG files are in pictures/.
    TScopedCurrentFolder here(m_dir.Path());
    // Written as QColor::name() gives them, in lower case with six digits.
    const QString blue = QStringLiteral("#0000ff"), red = QStringLiteral("#ff0000");
    struct TCase {
        const char* name;
        QString reference;
        QString inside;  // the colour inside the <image>'s square
    } cases[] = {
        {"FIFO by a relative name", QStringLiteral("pipe"), blue},
        {"FIFO by an absolute name", fifo, blue},
        {"FIFO by a file address", QUrl::fromLocalFile(fifo).toString(), blue},
        {"FIFO named by a picture held as data",
         QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(SvgNaming(fifo).toBase64()), blue},
        {"web address", QStringLiteral("http://127.0.0.1:9/a.png"), blue},
        {"regular picture beside the SVG", QStringLiteral("inner.png"), red},
    };
    // Counted up before use, so the cases get photo1.png to photo6.png and none meets a tab opened
    // for an earlier one.
    int number = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Named .png, as a user may have it: the content decides.
        const QString path = m_dir.File(QStringLiteral("pictures/photo%1.png").arg(++number));
        WriteBytes(path, SvgNaming(c.reference));
        // Started before the first read and asked at the end of the round, so it covers all three
        // ways to the picture: ReadPicture, the viewer and Read Dimensions.
        TFifoWatchdog watchdog(fifo);

        const QImage picture = ReadPicture(path);
        EXPECT_EQ(picture.size(), QSize(10, 10));
        // (3, 3) lies inside the 5 by 5 square and tells whether the named picture was loaded; (8,
        // 8) lies outside it and shows that the rest of the SVG was drawn in any case.
        EXPECT_EQ(picture.pixelColor(3, 3).name(), c.inside);
        EXPECT_EQ(picture.pixelColor(8, 8).name(), blue);

        TframeImageViewer* viewer = OpenViewer(path);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->stDimensions()->text(), QStringLiteral("10x10"));

        auto dialog = NewDialog();
        dialog->pcType()->setCurrentIndex(TfrmDLGImage::PageSimple);
        dialog->feImage()->setText(path);
        dialog->BitBtn1()->click();
        // The field starts at 0, so 10 can only come from the SVG's own width.
        EXPECT_EQ(dialog->seWidth()->value(), 10);

        EXPECT_FALSE(watchdog.Expired()) << "a FIFO held the window";
    }
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

// ---- the insert-image dialog ---------------------------------------------------------------------

TEST_F(ImageTest, ProjectListNeedsAProjectAndKeepsItsEntriesWithoutOne)
{
    auto dialog = NewDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create Image Tag"));
    EXPECT_EQ(dialog->pcType()->currentIndex(), TfrmDLGImage::PageProject);
    QComboBox* list = dialog->cboProjectImages();
    EXPECT_FALSE(list->isEditable());

    // The popup call makes the dialog look for a project, so each opening of the list, not the
    // dialog's creation, decides what happens.
    list->showPopup();
    list->hidePopup();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Message: No project loaded!")});
    EXPECT_EQ(list->count(), 0);

    // Set while the dialog already exists: the next opening of the list picks it up.
    Host().SetProjectFile(m_project);
    list->showPopup();
    list->hidePopup();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("logo.png"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("photo.jpeg"));
    // Full paths in the same order as the names shown, so an index in the list also fits here.
    // photo.jpeg is among them although it is not on the disk: the entries come from the project
    // file alone.
    EXPECT_EQ(dialog->ImagePaths(), (QStringList{m_logo, m_dir.File(QStringLiteral("site/images/photo.jpeg"))}));
    // Filling the list chooses nothing, so the fields stay as they are until the user picks an
    // entry.
    EXPECT_EQ(list->currentIndex(), -1);

    Host().SetProjectFile(QString());
    m_prompter->Calls.clear();
    list->showPopup();
    list->hidePopup();
    EXPECT_EQ(m_prompter->Calls, QStringList{QStringLiteral("Message: No project loaded!")});
    // Opening the list without a project brings the message but does not clear what an earlier
    // opening had filled in.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(dialog->ImagePaths().size(), 2);
}

TEST_F(ImageTest, ChoosingAProjectImageFillsTheRelativeReferenceSizeAndAltText)
{
    // Choosing a picture moves the process to the page's folder, as checked below; this object
    // only puts the old folder back.
    TScopedCurrentFolder keep(QDir::currentPath());
    Host().SetProjectFile(m_project);
    auto dialog = NewDialog();
    ChooseFirstProjectImage(*dialog);
    EXPECT_EQ(dialog->cboProjectImages()->currentIndex(), 0);
    EXPECT_EQ(dialog->txtRelative()->text(), QStringLiteral("../images/logo.png"));
    EXPECT_EQ(dialog->seWidthP()->value(), 120);
    EXPECT_EQ(dialog->seHeightP()->value(), 40);
    EXPECT_EQ(dialog->txtAltP()->text(), QStringLiteral("logo.png"));
    EXPECT_FALSE(dialog->imgPreview()->pixmap().isNull());
    EXPECT_EQ(QDir::currentPath(), QFileInfo(m_page).absolutePath());

    // An image gone from the disk since the list was filled changes nothing.
    ASSERT_TRUE(QFile::remove(m_logo));
    // A marker text: a choice that still filled the fields would overwrite it.
    dialog->txtRelative()->setText(QStringLiteral("kept"));
    // The first entry is already current, so the keys go down to 1 and back up to 0 to make it a
    // new choice. Both entries now name files that do not exist.
    QTest::keyClick(dialog->cboProjectImages(), Qt::Key_Down);  // photo.jpeg, never written
    QTest::keyClick(dialog->cboProjectImages(), Qt::Key_Up);    // logo.png, removed
    EXPECT_EQ(dialog->txtRelative()->text(), QStringLiteral("kept"));
    EXPECT_EQ(dialog->seWidthP()->value(), 120);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImageTest, ReadDimensionsFindsOnlyAnExistingFile)
{
    // From here "../images/logo.png" points beside the test folder, not into site/images, although
    // the same reference is right for the page.
    TScopedCurrentFolder elsewhere(m_dir.Path());
    auto dialog = NewDialog();
    dialog->pcType()->setCurrentIndex(TfrmDLGImage::PageSimple);
    // Relative to the page, so not found from the current folder.
    dialog->feImage()->setText(QStringLiteral("../images/logo.png"));
    dialog->BitBtn1()->click();
    EXPECT_EQ(m_prompter->Calls,
              QStringList{QStringLiteral("Message: Unable to find dimensions!\n\rFilename not found, this could be due "
                                         "to relative linking")});
    EXPECT_EQ(dialog->seWidth()->value(), 0);

    m_prompter->Calls.clear();
    dialog->feImage()->setText(m_logo);
    dialog->BitBtn1()->click();
    EXPECT_EQ(dialog->seWidth()->value(), 120);
    EXPECT_EQ(dialog->seHeight()->value(), 40);
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ImageTest, BrowseFillsTheReferenceAndSize)
{
    auto dialog = NewDialog();
    dialog->feImage()->setText(QStringLiteral("typed.png"));
    // The prompter has no file queued, which counts as a cancelled dialog and must leave the typed
    // text alone.
    dialog->feImageButton()->trigger();  // cancelled
    EXPECT_EQ(dialog->feImage()->text(), QStringLiteral("typed.png"));

    m_prompter->Files.append(QStringList{m_logo});
    dialog->feImageButton()->trigger();
    // The cancelled call is recorded too, so the second call's filter and folder are at index 1.
    // value(1) gives an empty string instead of failing when there is no such entry.
    EXPECT_EQ(m_prompter->Calls, (QStringList{QStringLiteral("Open: Open Image"), QStringLiteral("Open: Open Image")}));
    EXPECT_EQ(m_prompter->Filters.value(1), QStringLiteral("Image Files (*.jpeg *.jpe *.gif *.bmp *.png)"));
    EXPECT_EQ(m_prompter->Folders.value(1), QFileInfo(m_page).absolutePath());
    // Browsing puts in the full path, unlike the project list, which makes the reference relative
    // to the page.
    EXPECT_EQ(dialog->feImage()->text(), m_logo);
    EXPECT_EQ(dialog->seWidth()->value(), 120);
    EXPECT_EQ(dialog->seHeight()->value(), 40);
    EXPECT_FALSE(dialog->imgPreview()->pixmap().isNull());
}

TEST_F(ImageTest, LeavingTheReferenceFieldFillsAnEmptyAltText)
{
    struct TCase {
        const char* reference;
        const char* altBefore;
        const char* altAfter;
    } cases[] = {
        {"images/logo.png", "", "logo.png"},
        {"images/logo.png", "Our logo", "Our logo"},
        {"", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.reference + std::string(" / ") + c.altBefore);
        // A new dialog for each case, so no alternative text is carried over from the one before.
        auto dialog = NewDialog();
        dialog->feImage()->setText(QString::fromUtf8(c.reference));
        dialog->txtAlt()->setText(QString::fromUtf8(c.altBefore));
        // The dialog is never shown, so the field cannot lose real focus; the event is sent by
        // hand. sendEvent handles it before returning, so the event may live on the stack and the
        // text can be checked at once.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(dialog->feImage(), &leave);
        EXPECT_EQ(dialog->txtAlt()->text(), QString::fromUtf8(c.altAfter));
    }
}

// ---- the HTML editor's image command -------------------------------------------------------------

TEST_F(ImageTest, ImageCommandInsertsTheTagOfThePageInFront)
{
    TScopedCurrentFolder keep(QDir::currentPath());
    Host().SetProjectFile(m_project);
    auto* frame = qobject_cast<TframeHTMLEditor*>(Host().Documents().OpenFile(m_page));
    ASSERT_NE(frame, nullptr);
    frame->SynEdit1()->setCursorPosition(0, 3);  // inside <p></p>

    // Runs the image command, letting fill work on the dialog it shows; false when none was shown.
    const auto runCommand = [&](const std::function<void(TfrmDLGImage&)>& fill) {
        bool shown = false;
        // The command does not return while its modal dialog is open, so the work is queued
        // beforehand and runs in the dialog's own event loop. The references to shown and fill
        // hold because runCommand is still waiting then. Each fill has to close the dialog with OK
        // or Cancel, or the command would wait on.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfrmDLGImage*>(QApplication::activeModalWidget());
            if (!dialog) return;
            shown = true;
            // EXPECT rather than ASSERT: an early return would skip fill, and nothing would close
            // the dialog.
            EXPECT_EQ(dialog->PageFileName, m_page);
            EXPECT_EQ(dialog->parentWidget(), m_window.get());
            // Holds for each run, also after one that was closed with the other page in front: the
            // command does not remember the page.
            EXPECT_EQ(dialog->pcType()->currentIndex(), TfrmDLGImage::PageProject);
            fill(*dialog);
        });
        frame->actInsertImage()->trigger();
        return shown;
    };

    // A picture is chosen before Cancel, so there is a complete tag that could have been inserted
    // by mistake.
    ASSERT_TRUE(runCommand([](TfrmDLGImage& dialog) {
        ChooseFirstProjectImage(dialog);
        dialog.btnCancel()->click();
    }));
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<p></p>"));

    ASSERT_TRUE(runCommand([](TfrmDLGImage& dialog) {
        ChooseFirstProjectImage(dialog);
        dialog.btnOK()->click();
    }));
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<p>") + LogoTag + QStringLiteral("</p>"));

    // The "Simple" page in front: its fields make the tag, whatever the other page holds.
    frame->SynEdit1()->selectAll();
    // The project page is filled first with logo.png at 120 by 40, so a tag built from the wrong
    // page would show. The whole text is selected, so the new tag replaces it.
    ASSERT_TRUE(runCommand([](TfrmDLGImage& dialog) {
        ChooseFirstProjectImage(dialog);
        dialog.pcType()->setCurrentIndex(TfrmDLGImage::PageSimple);
        dialog.feImage()->setText(QStringLiteral("img/a.png"));
        dialog.seWidth()->setValue(10);
        dialog.seHeight()->setValue(20);
        dialog.txtAlt()->setText(QStringLiteral("A"));
        dialog.btnOK()->click();
    }));
    EXPECT_EQ(frame->SynEdit1()->text(),
              QStringLiteral("<img src=\"img/a.png\" width=\"10\" height=\"20\" alt=\"A\">"));

    // A typed reference whose size was never read: the browser's own size, not a hidden picture.
    frame->SynEdit1()->selectAll();
    // The size fields stay at 0 here, and the expected tag has neither a width nor a height
    // attribute.
    ASSERT_TRUE(runCommand([](TfrmDLGImage& dialog) {
        dialog.pcType()->setCurrentIndex(TfrmDLGImage::PageSimple);
        dialog.feImage()->setText(QStringLiteral("img/b.png"));
        dialog.txtAlt()->setText(QStringLiteral("B"));
        dialog.btnOK()->click();
    }));
    EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<img src=\"img/b.png\" alt=\"B\">"));

    // OK with no picture named on either page inserts nothing.
    for (const int page : {TfrmDLGImage::PageProject, TfrmDLGImage::PageSimple}) {
        // The project page has no entry chosen and the other an empty reference. The dialog must
        // still have been shown, so unchanged text does not come from a command that did nothing.
        ASSERT_TRUE(runCommand([page](TfrmDLGImage& dialog) {
            dialog.pcType()->setCurrentIndex(page);
            dialog.btnOK()->click();
        }));
        EXPECT_EQ(frame->SynEdit1()->text(), QStringLiteral("<img src=\"img/b.png\" alt=\"B\">"));
    }
    EXPECT_TRUE(m_prompter->Calls.isEmpty()) << m_prompter->Calls.join(QLatin1Char('\n')).toStdString();
}
