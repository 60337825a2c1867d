/*
 * Shows one picture at its full size in a scrolling area, with its dimensions below and a button
 * that puts an image tag for it on the clipboard. LoadFile sets the file name, the image and the
 * size together, and the copy and tag commands work from these stored values without reading the
 * picture again. Until a file is loaded there is no image, and copying does nothing.
 */
#include "editors/ImageViewer.h"

#include "editors/EditorFiles.h"
#include "editors/HTMLEditor.h"
#include "editors/ImageReference.h"
#include "editors/PictureFile.h"
#include "workbench/WorkbenchHost.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString GetCodeCaption = QStringLiteral("Get Code");
const QString GetCodeHint = QStringLiteral("Put an image tag for this picture on the clipboard");
const QString SentToClipboard = QStringLiteral("\n\rSent to clipboard");

constexpr int ToolBarIconSize = 24;  // in a 32-pixel button
constexpr int DimensionsFontPixels = 13;
const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Grey(0x80, 0x80, 0x80);

// The fill has to be switched on because a child widget does not paint its Window colour by
// itself.
void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

TframeImageViewer::TframeImageViewer(TWorkbenchHost& host, QWidget* parent) : QWidget(parent), m_host(host)
{
    setObjectName(QStringLiteral("frameImageViewer"));
    SetBackground(this, Grey);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbImage"));
    m_toolBar->setIconSize(QSize(ToolBarIconSize, ToolBarIconSize));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // The tool bar and the size line keep the desktop's own background, not the frame's grey.
    SetBackground(m_toolBar, QGuiApplication::palette().color(QPalette::Window));
    m_getCode = new QToolButton(m_toolBar);
    m_getCode->setObjectName(QStringLiteral("btnGetCode"));
    m_getCode->setText(GetCodeCaption);
    m_getCode->setToolTip(GetCodeHint);
    m_getCode->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    m_getCode->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_getCode->setAutoRaise(true);
    m_toolBar->addWidget(m_getCode);
    connect(m_getCode, &QToolButton::clicked, this, [this] { m_host.RunCommand([this] { btnGetCodeClick(); }); });
    layout->addWidget(m_toolBar);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area leaves the label's size alone, so LoadFile can set it to the picture's size
    // and scroll bars appear when it does not fit.
    m_scrollBox->setWidgetResizable(false);
    // The viewport is the part that shows around a picture smaller than the area, so the colour is
    // set there and not on the scroll area.
    SetBackground(m_scrollBox->viewport(), Silver);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("imgViewer"));
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollBox->setWidget(m_picture);
    // The stretch gives all spare height to the picture; the tool bar and the size line keep their
    // own.
    layout->addWidget(m_scrollBox, 1);

    m_dimensions = new QLabel(this);
    m_dimensions->setObjectName(QStringLiteral("stDimensions"));
    m_dimensions->setAlignment(Qt::AlignCenter);
    m_dimensions->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_dimensions->setLineWidth(1);
    QFont font = m_dimensions->font();
    font.setPixelSize(DimensionsFontPixels);
    m_dimensions->setFont(font);
    SetBackground(m_dimensions, QGuiApplication::palette().color(QPalette::Window));
    layout->addWidget(m_dimensions);
}

void TframeImageViewer::LoadFile(const QString& fileName)
{
    // Read first: a file without a picture leaves the viewer as it was.
    const QImage picture = ReadPicture(fileName);
    // Has to be set before UpdateCaption, which passes this name on for the tab's caption.
    m_fileName = fileName;
    m_image = picture;
    m_picture->setPixmap(QPixmap::fromImage(picture));
    // The label does not grow by itself inside the scroll area; without this it would keep the
    // size it had for the former picture.
    m_picture->resize(picture.size());
    UpdateCaption();
    // Kept for btnGetCodeClick, which writes them into the tag.
    m_imageWidth = picture.width();
    m_imageHeight = picture.height();
    m_dimensions->setText(QString::number(m_imageWidth) + QLatin1Char('x') + QString::number(m_imageHeight));
}

void TframeImageViewer::UpdateCaption()
{
    UpdateOwnerTabCaption(this, m_fileName, false);
}

QTabWidget* TframeImageViewer::OwnerTab() const
{
    return OwnerTabOf(this);
}

void TframeImageViewer::CopyToClipboard()
{
    if (m_image.isNull()) return;
    // A bitmap of the picture's size with the picture drawn at its top left corner; transparent
    // parts come out white.
    QImage bitmap(m_image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels and this format has no transparency, so the white has to
    // be there before the picture is drawn over it.
    bitmap.fill(Qt::white);
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, m_image);
    // Painting must be finished before the bitmap is handed on.
    painter.end();
    QGuiApplication::clipboard()->setImage(bitmap);
}

// The project file is read anew on each click, so a changed source root counts at once. If it
// cannot be read, the exception comes before the clipboard is touched and its old content stays.
void TframeImageViewer::btnGetCodeClick()
{
    TImageChoice choice;
    choice.Reference = ImageCodeReference(m_fileName, m_host.ProjectFile());
    choice.Width = m_imageWidth;
    choice.Height = m_imageHeight;
    choice.AltText = QFileInfo(m_fileName).fileName();
    const QString tag = ImageTag(choice);
    QGuiApplication::clipboard()->setText(tag);
    // The message shows the tag with a note after it; the clipboard holds the tag alone.
    m_host.Prompter().ShowMessage(tag + SentToClipboard);
}
