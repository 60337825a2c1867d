/*
 * Builds two fixed-size dialogs entirely in code and runs them through three blocking functions at
 * the end. Each of those makes a dialog on the stack, fills in its text, runs exec() and, for a
 * question, turns the dialog's result code into a TModalResult. The question's buttons close it
 * with done() and a TModalResult number, so the result code is the one place the answer is kept
 * until Answer() reads it. Text passes through MessageDialogText on its way into either memo, and
 * both memos come from MakeMemo.
 */
#include "workbench/MessageDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

// Each pass works on the result of the one before, and the lone CR must come last: run first, it
// would turn "a\n\rb" into "a\n\nb", with an empty line in between. Real empty lines survive:
// "a\r\n\r\nb" becomes "a\r\n\nb" in the first pass and "a\n\nb" in the second.
QString MessageDialogText(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

namespace {

// CustomizeWindowHint drops the default title bar buttons, so only the hints named here appear: a
// title and a close box.
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

QTextEdit* MakeMemo(const QString& name, QWidget* parent)
{
    auto* memo = new QTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    // Without focus the memo stays out of the Tab order and takes no keys, so Enter and Escape
    // reach the buttons and the dialog. The text can still be selected with the mouse.
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return memo;
}

// The warning sign, 128 by 128: the theme's picture, or a drawn one when the theme has none.
QPixmap WarningPicture()
{
    constexpr int Size = 128;
    QPixmap picture = QIcon::fromTheme(QStringLiteral("dialog-warning")).pixmap(Size, Size);
    if (!picture.isNull()) {
        // QIcon does not enlarge a picture, so a theme that only has a 48 by 48 one returns that
        // and it is scaled up here. The aspect ratio is kept: 64 by 32 would become 128 by 64.
        if (picture.size() != QSize(Size, Size))
            picture = picture.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return picture;
    }
    picture = QPixmap(Size, Size);
    // A new pixmap's contents are undefined until filled; transparent lets the dialog's background
    // show around the triangle.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x50, 0x00), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xf5, 0xb8, 0x00));
    // The 4 pixel pen adds 2 on each side, so the outline spans 6 to 122 across and 10 to 114
    // down, inside the 128 pixels.
    painter.drawPolygon(QPolygonF({QPointF(64, 12), QPointF(120, 112), QPointF(8, 112)}));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The rectangle runs from 34 to 112, down to the triangle's base, which puts the mark below
    // the picture's middle, where the triangle is wide enough for it.
    painter.drawText(QRect(0, 34, Size, 78), Qt::AlignCenter, QStringLiteral("!"));
    return picture;
}

}  // namespace

TfrmAsk::TfrmAsk(QWidget* parent, bool withCancel) : QDialog(parent, DialogFlags)
{
    setObjectName(QStringLiteral("frmAsk"));
    setWindowTitle(QStringLiteral("Question"));
    setFixedSize(457, 122);

    auto* upper = new QWidget(this);
    upper->setObjectName(QStringLiteral("pnlQuestion"));
    upper->setBackgroundRole(QPalette::Base);
    // A plain child widget does not paint its own background. Filled with the Base colour, the
    // margins around the frameless memo match the memo itself.
    upper->setAutoFillBackground(true);
    m_memo = MakeMemo(QStringLiteral("Memo1"), upper);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    m_memo->setFont(font);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(6, 6, 6, 2);
    upperLayout->addWidget(m_memo);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlButtons"));
    bottom->setFixedHeight(34);
    m_yes = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-ok")), tr("&Yes"), bottom);
    m_yes->setObjectName(QStringLiteral("BitBtn1"));
    m_yes->setDefault(true);
    m_yes->setAutoDefault(true);
    m_no = new QPushButton(QIcon::fromTheme(QStringLiteral("dialog-cancel")), tr("&No"), bottom);
    m_no->setObjectName(QStringLiteral("BitBtn2"));
    // Yes is the default button, but Enter on a focused No answers No: a user who tabs to No
    // and presses Enter has chosen No.
    m_no->setAutoDefault(true);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(6, 3, 6, 3);
    bottomLayout->addWidget(m_yes);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(m_no);
    // m_cancel stays null without this button, and Answer and keyPressEvent use that to tell the
    // two kinds of question apart.
    if (withCancel) {
        m_cancel = new QPushButton(QIcon::fromTheme(QStringLiteral("process-stop")), tr("Cancel"), bottom);
        m_cancel->setObjectName(QStringLiteral("btnCancel"));
        m_cancel->setAutoDefault(true);
        bottomLayout->addWidget(m_cancel);
        connect(m_cancel, &QPushButton::clicked, this, [this] { done(int(TModalResult::Cancel)); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The memo's panel takes what the buttons leave: 122 - 34 = 88 pixels, or 80 for the memo
    // after the margins of 6 and 2. Longer questions scroll.
    layout->addWidget(upper, 1);
    layout->addWidget(bottom);

    // done() rather than accept() or reject(), so that result() holds the TModalResult number
    // Answer compares with.
    connect(m_yes, &QPushButton::clicked, this, [this] { done(int(TModalResult::Yes)); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(int(TModalResult::No)); });
    SetQuestion(QStringLiteral("Question Here?"));
    m_yes->setFocus();
}

// May be called again at any time: the new text replaces the old and is centred afresh. The
// centring has to follow setPlainText, which rebuilds the paragraphs.
void TfrmAsk::SetQuestion(const QString& question)
{
    m_memo->setPlainText(MessageDialogText(question));
    QTextCursor cursor(m_memo->document());
    // Each line is a block of its own, so the whole document is selected; QTextEdit::setAlignment
    // would centre only the paragraph with the cursor.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
}

TModalResult TfrmAsk::Answer() const
{
    const int code = result();
    if (code == int(TModalResult::Yes)) return TModalResult::Yes;
    if (code == int(TModalResult::No)) return TModalResult::No;
    // Any other code ends here, including the 0 (QDialog::Rejected) that the close box leaves
    // through reject(). With a Cancel button it counts as Cancel, otherwise as None.
    return m_cancel ? TModalResult::Cancel : TModalResult::None;
}

void TfrmAsk::keyPressEvent(QKeyEvent* event)
{
    // Escape answers through the Cancel button, or the No button without one; the close box
    // leaves the answer open (Cancel with a Cancel button).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        (m_cancel ? m_cancel : m_no)->click();
        return;
    }
    // The base class handles Enter by clicking the current default button, which is the focused
    // one as long as the buttons are autoDefault.
    QDialog::keyPressEvent(event);
}

TfrmDLGWarning::TfrmDLGWarning(QWidget* parent) : QDialog(parent, DialogFlags | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDLGWarning"));
    setWindowTitle(QStringLiteral("Warning / Message"));
    setFixedSize(438, 169);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    auto* picturePanel = new QWidget(this);
    picturePanel->setObjectName(QStringLiteral("pnlPicture"));
    picturePanel->setFixedWidth(128);
    auto* picture = new QLabel(picturePanel);
    picture->setObjectName(QStringLiteral("imgWarning"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setPixmap(WarningPicture());
    auto* pictureLayout = new QVBoxLayout(picturePanel);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->addWidget(picture);

    m_title = new QLabel(QStringLiteral("Warning!"), this);
    m_title->setObjectName(QStringLiteral("stTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(21);
    m_title->setFont(titleFont);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::red);
    titlePalette.setColor(QPalette::Text, Qt::red);
    m_title->setPalette(titlePalette);

    m_message = MakeMemo(QStringLiteral("memMSG"), this);
    // Fixed colours keep the message black on white under a dark theme too.
    QPalette white = m_message->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    m_message->setPalette(white);
    m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_message->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lines keep the breaks the caller gave them, and a long one scrolls sideways; the question
    // memo wraps instead.
    m_message->setLineWrapMode(QTextEdit::NoWrap);

    auto* right = new QVBoxLayout;
    right->addWidget(m_title);
    right->addWidget(m_message, 1);
    auto* upper = new QHBoxLayout;
    upper->addWidget(picturePanel);
    upper->addLayout(right, 1);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("pnlButtons"));
    m_close = buttons->addButton(QDialogButtonBox::Close);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setText(tr("Close"));
    // Connected to the button itself because a Close button has the reject role: the box would
    // emit rejected(), which nothing here listens to.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 6, 6);
    layout->addLayout(upper, 1);
    layout->addWidget(buttons);
}

// The title appears twice, as window caption and as red heading, and replaces the constructor's
// "Warning!" in the heading.
void TfrmDLGWarning::SetMessage(const QString& title, const QString& text)
{
    setWindowTitle(title);
    m_title->setText(title);
    m_message->setPlainText(MessageDialogText(text));
}

void TfrmDLGWarning::showEvent(QShowEvent* event)
{
    // Centred on the screen, whatever window opened it.
    if (const QScreen* screen = (parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen())) {
        QRect frame = frameGeometry();
        // The available area leaves out taskbars and docks. On one of 1920 by 1040 at the origin,
        // a 438 by 169 frame ends up at 741, 435.
        frame.moveCenter(screen->availableGeometry().center());
        // Has to come before QDialog::showEvent, which places a dialog by its parent unless it has
        // already been moved.
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
    m_close->setFocus();
}

// Blocks until the question is answered. The close box gives None, so a caller must be ready for a
// result that is neither Yes nor No.
TModalResult AskQuestion(QWidget* parent, const QString& question)
{
    TfrmAsk dialog(parent);
    dialog.SetQuestion(question);
    dialog.exec();
    return dialog.Answer();
}

// The Cancel button makes None impossible here: whatever is not Yes or No comes back as Cancel.
TModalResult AskSaveQuestion(QWidget* parent, const QString& question)
{
    TfrmAsk dialog(parent, true);
    dialog.SetQuestion(question);
    dialog.exec();
    return dialog.Answer();
}

// The result of exec() is dropped, since closing the message in any way means the same.
void ShowWarning(QWidget* parent, const QString& title, const QString& text)
{
    TfrmDLGWarning dialog(parent);
    dialog.SetMessage(title, text);
    dialog.exec();
}
