/*
 * Shows a label whose tool tip doubles as the store for its address, so no separate field can
 * disagree with it. IsLink derives the link state from that tip, and SetAddress, entering and
 * clicking all ask it.
 */
#include "help/LinkLabel.h"

#include "core/SysHelpers.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& text, const QString& address, TOpener opener, QWidget* parent)
    : QLabel(text, parent), m_opener(std::move(opener))
{
    setTextFormat(Qt::PlainText);
    SetAddress(address);
}

QString TLinkLabel::Address() const
{
    return toolTip();
}

void TLinkLabel::SetAddress(const QString& address)
{
    setToolTip(address);
    if (IsLink()) {
        setCursor(Qt::PointingHandCursor);
        QPalette linkPalette = palette();
        linkPalette.setColor(QPalette::WindowText, linkPalette.color(QPalette::Link));
        setPalette(linkPalette);
    } else {
        unsetCursor();
        setPalette(QPalette());
    }
}

bool TLinkLabel::IsLink() const
{
    return !TrimText(toolTip()).isEmpty();
}

void TLinkLabel::SetHover(bool hover)
{
    QFont hoverFont = font();
    hoverFont.setBold(hover);
    hoverFont.setItalic(hover);
    setFont(hoverFont);
}

void TLinkLabel::enterEvent(QEnterEvent* event)
{
    if (IsLink()) SetHover(true);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event)
{
    // Done without asking IsLink, so the bold italic look also ends when the address was cleared
    // under the mouse.
    SetHover(false);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must fall inside the label, so dragging off before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && IsLink() && m_opener)
        m_opener(TrimText(toolTip()));
    QLabel::mouseReleaseEvent(event);
}
