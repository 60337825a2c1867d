/*
 * Builds the icon buttons and fixed-pitch panes of the tag windows and turns a pane's text into a
 * list of UTF-8 lines and back. The widgets are made without a parent, so the caller has to put
 * them into a layout or own them.
 */
#include "tags/TagPanes.h"

#include <QFont>
#include <QIcon>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStringList>
#include <QToolButton>

namespace {

constexpr int ButtonIconSize = 24;

}  // namespace

QToolButton* NewTagButton(const QString& name, const QString& caption, const QString& icon)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setIcon(QIcon::fromTheme(icon));
    button->setIconSize(QSize(ButtonIconSize, ButtonIconSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

QPlainTextEdit* NewTagPane(const QString& name)
{
    auto* pane = new QPlainTextEdit;
    pane->setObjectName(name);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    pane->setFont(font);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    return pane;
}

TStringList PaneLines(const QPlainTextEdit* pane)
{
    const QString text = pane->toPlainText();
    TStringList lines;
    // Splitting an empty string would give one empty line instead of none.
    if (text.isEmpty()) return lines;
    // CR LF comes first so that it counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    for (const QString& line : text.split(lineBreak)) lines.append(line.toUtf8());
    return lines;
}

void SetPaneLines(QPlainTextEdit* pane, const TStringList& lines)
{
    QStringList text;
    text.reserve(lines.size());
    for (const QByteArray& line : lines) text.append(QString::fromUtf8(line));
    // A list of one empty line also leaves the pane empty, so PaneLines reads it back as no lines.
    pane->setPlainText(text.join(QLatin1Char('\n')));
}
