/*
 * Lets the user describe a picture for an image tag and hands the result back as a TImageChoice.
 * RunImageDialog is the way in: it builds the dialog, sets PageFileName, runs it modally and takes
 * the fields of the page in front through Choice. The two pages keep separate fields but share one
 * preview, and choosing an existing file on either page reads the picture and fills that page's
 * size. PageFileName has to be set before the dialog is shown, because the project list and the
 * browse button both work from its folder.
 */
#include "editors/ImageDialog.h"

#include "editors/ImageReference.h"
#include "editors/PictureFile.h"
#include "workbench/WorkbenchHost.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <functional>

namespace {

const QString Caption = QStringLiteral("Create Image Tag");
const QString SimpleCaption = QStringLiteral("Simple");
const QString ProjectCaption = QStringLiteral("From Project");
const QString ReferenceLabel = QStringLiteral("Image Reference : ");
const QString RelativeLabel = QStringLiteral("Relative Reference : ");
const QString WidthLabel = QStringLiteral("Width : ");
const QString HeightLabel = QStringLiteral("Height : ");
const QString AltLabel = QStringLiteral("Alternative Text : ");
const QString ReadDimensionsCaption = QStringLiteral("Read Dimensions");
const QString ImageHint = QStringLiteral("You can either type the image reference here or select a file from HDD");
const QString RelativeHint =
    QStringLiteral("Select a file from the list above and the relative link will be calculated here");
const QString BrowseCaption = QStringLiteral("Open Image");
const QString BrowseFilter = QStringLiteral("Image Files (*.jpeg *.jpe *.gif *.bmp *.png)");
const QString NoProject = QStringLiteral("No project loaded!");
const QString NoDimensions =
    QStringLiteral("Unable to find dimensions!\n\rFilename not found, this could be due to relative linking");

// In pixels, the side of the square preview box; ShowPreview scales larger pictures down to it.
constexpr int PreviewSize = 184;
constexpr int LabelWidth = 136;
constexpr int FieldWidth = 300;
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Grey(0x80, 0x80, 0x80);

// Changes only the Window colour of the widget's own palette. A child widget does not paint that
// colour by itself, so the automatic fill has to be switched on as well.
void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The project list: opening it runs the dialog's refill first.
class TProjectImagesCombo : public QComboBox {
public:
    // Run each time the list is about to open; when it is empty the list simply opens.
    std::function<void()> DropDown;

    // The refill comes before the base call, so the popup is laid out with the new entries.
    void showPopup() override
    {
        if (DropDown) DropDown();
        QComboBox::showPopup();
    }
};

// The field is made without a parent; adding it to a page's grid gives it its owner.
QSpinBox* NewNumberField(const QString& name)
{
    auto* field = new QSpinBox;
    field->setObjectName(name);
    // A spin box starts with the range 0 to 99 and clamps to it, so without this a picture 640
    // pixels wide would show 99.
    field->setRange(INT_MIN, INT_MAX);
    field->setValue(0);
    return field;
}

// The hint is placeholder text and not content: text() stays empty while it shows, so Choice and
// feImageExit see an unfilled field.
QLineEdit* NewTextField(const QString& name, const QString& hint = QString())
{
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setMinimumWidth(FieldWidth);
    return field;
}

// A page of pcType: rows of a bordered label and its field.
class TRows {
public:
    // The grid is installed on the page, which then owns it. A TRows can therefore be a local of
    // the build methods and go away while the layout stays.
    explicit TRows(QWidget* page) : m_grid(new QGridLayout(page)) { SetBackground(page, Silver); }

    // Puts the label in column 0 and the field in column 1 of the next free row; the page becomes
    // the parent of both.
    void Add(const QString& caption, QWidget* field)
    {
        auto* label = new QLabel(caption);
        label->setFixedWidth(LabelWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setBuddy(field);
        m_grid->addWidget(label, m_row, 0);
        m_grid->addWidget(field, m_row, 1, Qt::AlignLeft);
        ++m_row;
    }
    QGridLayout* Grid() const { return m_grid; }
    int Row() const { return m_row; }

private:
    QGridLayout* m_grid;
    // The next free row, which is also the number of rows added so far.
    int m_row = 0;
};

}  // namespace

TfrmDLGImage::TfrmDLGImage(TWorkbenchHost& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmDLGImage"));
    setWindowTitle(Caption);
    setModal(true);
    // With CustomizeWindowHint the title bar gets just the parts listed here: the title and the
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetBackground(this, Grey);

    auto* layout = new QVBoxLayout(this);
    // The dialog keeps the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("imgPreview"));
    m_preview->setFixedSize(PreviewSize, PreviewSize);
    m_preview->setAlignment(Qt::AlignCenter);
    top->addWidget(m_preview, 0, Qt::AlignTop);

    m_pcType = new QTabWidget;
    m_pcType->setObjectName(QStringLiteral("pcType"));
    // The order of the two addTab calls sets the page indexes, so it must agree with PageSimple
    // (0) and PageProject (1), which Choice relies on.
    m_pcType->addTab(BuildSimplePage(), SimpleCaption);
    m_pcType->addTab(BuildProjectPage(), ProjectCaption);
    m_pcType->setCurrentIndex(PageProject);
    top->addWidget(m_pcType);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setObjectName(QStringLiteral("btnOK"));
    // Enter presses OK unless another auto-default button has the focus.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TfrmDLGImage::BuildSimplePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSimple"));
    TRows rows(page);
    m_feImage = NewTextField(QStringLiteral("feImage"), ImageHint);
    m_browse = m_feImage->addAction(QIcon::fromTheme(QStringLiteral("document-open")), QLineEdit::TrailingPosition);
    m_browse->setObjectName(QStringLiteral("feImageButton"));
    m_browse->setToolTip(BrowseCaption);
    connect(m_browse, &QAction::triggered, this, [this] { m_host.RunCommand([this] { feImageBrowse(); }); });
    // Routes the field's events through eventFilter, which is how leaving the field comes to call
    // feImageExit.
    m_feImage->installEventFilter(this);
    rows.Add(ReferenceLabel, m_feImage);
    m_seWidth = NewNumberField(QStringLiteral("seWidth"));
    rows.Add(WidthLabel, m_seWidth);
    m_seHeight = NewNumberField(QStringLiteral("seHeight"));
    rows.Add(HeightLabel, m_seHeight);
    m_txtAlt = NewTextField(QStringLiteral("txtAlt"));
    rows.Add(AltLabel, m_txtAlt);
    m_readDimensions = new QPushButton(ReadDimensionsCaption);
    m_readDimensions->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a dialog are auto-default unless told otherwise; with the focus here, Enter
    // would then read the dimensions and not press OK.
    m_readDimensions->setAutoDefault(false);
    connect(m_readDimensions, &QPushButton::clicked, this, [this] { m_host.RunCommand([this] { BitBtn1Click(); }); });
    // Four rows were added, so the empty row 4 takes the spare height and the button in row 5 is
    // pushed to the bottom of the page.
    rows.Grid()->setRowStretch(rows.Row(), 1);
    rows.Grid()->addWidget(m_readDimensions, rows.Row() + 1, 1, Qt::AlignLeft | Qt::AlignBottom);
    return page;
}

QWidget* TfrmDLGImage::BuildProjectPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsProject"));
    TRows rows(page);
    // Held as its own type here because DropDown cannot be reached through the QComboBox pointer
    // kept in the member.
    auto* combo = new TProjectImagesCombo;
    combo->setObjectName(QStringLiteral("cboProjectImages"));
    combo->setEditable(false);
    combo->setMinimumWidth(FieldWidth);
    combo->DropDown = [this] { m_host.RunCommand([this] { cboProjectImagesDropDown(); }); };
    // activated comes only from a choice by the user, and also when the current entry is chosen
    // again, so the refill's setCurrentIndex(-1) does not end up here.
    connect(combo, qOverload<int>(&QComboBox::activated), this,
            [this] { m_host.RunCommand([this] { cboProjectImagesClick(); }); });
    m_cboProjectImages = combo;
    rows.Add(ReferenceLabel, m_cboProjectImages);
    m_txtRelative = NewTextField(QStringLiteral("txtRelative"), RelativeHint);
    rows.Add(RelativeLabel, m_txtRelative);
    m_seWidthP = NewNumberField(QStringLiteral("seWidthP"));
    rows.Add(WidthLabel, m_seWidthP);
    m_seHeightP = NewNumberField(QStringLiteral("seHeightP"));
    rows.Add(HeightLabel, m_seHeightP);
    m_txtAltP = NewTextField(QStringLiteral("txtAltP"));
    rows.Add(AltLabel, m_txtAltP);
    rows.Grid()->setRowStretch(rows.Row(), 1);
    return page;
}

// Reads the fields as they stand, without trimming or checking; an empty reference is left for
// RunImageDialog to handle. The page that is not in front has no influence, even when it is
// filled.
TImageChoice TfrmDLGImage::Choice() const
{
    TImageChoice choice;
    if (m_pcType->currentIndex() == PageSimple) {
        choice.Reference = m_feImage->text();
        choice.Width = m_seWidth->value();
        choice.Height = m_seHeight->value();
        choice.AltText = m_txtAlt->text();
    } else {
        choice.Reference = m_txtRelative->text();
        choice.Width = m_seWidthP->value();
        choice.Height = m_seHeightP->value();
        choice.AltText = m_txtAltP->text();
    }
    return choice;
}

void TfrmDLGImage::cboProjectImagesDropDown()
{
    const QString project = m_host.ProjectFile();
    if (project.isEmpty()) {
        m_host.Prompter().ShowMessage(NoProject);
        return;
    }
    // Read before anything is cleared: when the project file cannot be read this throws, and the
    // list and its paths still match each other.
    const QStringList images = ProjectImagePaths(project);
    // Clearing and adding entries changes the current index; no listener should take that for a
    // choice.
    const QSignalBlocker quiet(m_cboProjectImages);
    m_cboProjectImages->clear();
    // Entry i of the list belongs to path i here, so the two must be replaced together. The list
    // shows file names only, and pictures of the same name in different folders are told apart by
    // their index.
    m_imagePaths = images;
    for (const QString& path : images) m_cboProjectImages->addItem(QFileInfo(path).fileName());
    // The first entry added to an empty list becomes the current one, so the choice has to be
    // taken back at the end.
    m_cboProjectImages->setCurrentIndex(-1);
}

void TfrmDLGImage::cboProjectImagesClick()
{
    const int index = m_cboProjectImages->currentIndex();
    // The index is -1 after a refill until an entry is chosen.
    if (index < 0 || index >= m_imagePaths.size()) return;
    const QString path = m_imagePaths[index];
    if (!QFileInfo(path).isFile()) return;
    // Read first: a file without a picture leaves the fields as they were.
    const QImage picture = ReadPicture(path);
    m_seWidthP->setValue(picture.width());
    m_seHeightP->setValue(picture.height());
    m_txtAltP->setText(QFileInfo(path).fileName());
    const QString pageFolder = QFileInfo(PageFileName).absolutePath();
    // A reference typed on the "Simple" page is then looked for below the page's folder.
    QDir::setCurrent(pageFolder);
    // For the page /site/index.html and the picture /site/img/a.png this gives "img/a.png". When
    // no relative path can be formed the field gets the full path.
    m_txtRelative->setText(RelativeImagePath(pageFolder + QLatin1Char('/'), path));
    ShowPreview(picture);
}

// A relative path in the field is looked up from the process's current folder, which
// cboProjectImagesClick moves to the page's folder. Only the size is filled in; the preview stays
// as it is.
void TfrmDLGImage::BitBtn1Click()
{
    const QString path = m_feImage->text();
    if (!QFileInfo(path).isFile()) {
        m_host.Prompter().ShowMessage(NoDimensions);
        return;
    }
    const QImage picture = ReadPicture(path);
    m_seWidth->setValue(picture.width());
    m_seHeight->setValue(picture.height());
}

void TfrmDLGImage::feImageBrowse()
{
    // An untitled page has no folder to start from, so an empty one is passed on.
    const QString folder = PageFileName.isEmpty() ? QString() : QFileInfo(PageFileName).absolutePath();
    const QString fileName = m_host.Prompter().OpenFileName(BrowseCaption, folder, BrowseFilter);
    if (!fileName.isEmpty()) feImageAcceptFileName(fileName);
}

// The name goes into the field first and stays there even when the file is missing or cannot be
// read; the preview and the size then keep their former values. The alternative text is not
// touched here but filled by feImageExit when the focus next leaves the field.
void TfrmDLGImage::feImageAcceptFileName(const QString& fileName)
{
    m_feImage->setText(fileName);
    if (!QFileInfo(fileName).isFile()) return;
    const QImage picture = ReadPicture(fileName);
    ShowPreview(picture);
    m_seWidth->setValue(picture.width());
    m_seHeight->setValue(picture.height());
}

void TfrmDLGImage::feImageExit()
{
    const QString reference = m_feImage->text();
    // An alternative text that is already there is kept, even if the reference has changed since.
    if (reference.isEmpty() || !m_txtAlt->text().isEmpty()) return;
    // The file-name part of a typed address too: "images/logo.png" gives "logo.png".
    m_txtAlt->setText(QFileInfo(reference).fileName());
}

// Only looks at the event and passes it on, so the line edit still does its own focus handling.
// Any loss of focus counts, switching to another window included.
bool TfrmDLGImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_feImage && event->type() == QEvent::FocusOut) feImageExit();
    return QDialog::eventFilter(watched, event);
}

void TfrmDLGImage::ShowPreview(const QImage& picture)
{
    // Centred; a picture larger than the box is scaled down to fit, keeping its proportions.
    const QSize room = m_preview->contentsRect().size();
    QPixmap pixmap = QPixmap::fromImage(picture);
    // A picture of 800x400 becomes 184x92 in the 184-pixel box; one of 32x32 is shown at its own
    // size and not enlarged.
    if (pixmap.width() > room.width() || pixmap.height() > room.height())
        pixmap = pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_preview->setPixmap(pixmap);
}

// The caller's choice is written only on success, so after false it still holds what it held
// before.
bool RunImageDialog(TWorkbenchHost& host, const QString& pageFileName, TImageChoice& choice)
{
    TfrmDLGImage dialog(host, host.Window());
    dialog.PageFileName = pageFileName;
    if (dialog.exec() != QDialog::Accepted) return false;
    // OK with no picture named is taken as Cancel: an <img> without an address helps no one.
    const TImageChoice chosen = dialog.Choice();
    // A reference of nothing but spaces counts as empty too, but an accepted one is handed over
    // untrimmed.
    if (chosen.Reference.trimmed().isEmpty()) return false;
    choice = chosen;
    return true;
}
