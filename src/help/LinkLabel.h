#pragma once
// A label that works as a link: its hint (tool tip) holds the address it opens when clicked, and
// its text is bold and italic while the mouse is over it. A label whose hint is blank is plain
// text.

#include <QLabel>

#include <functional>

class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    using TOpener = std::function<void(const QString& address)>;
    TLinkLabel(const QString& text, const QString& address, TOpener opener, QWidget* parent = nullptr);

    QString Address() const;
    // Sets the hint, and with it whether the label is a link.
    void SetAddress(const QString& address);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool IsLink() const;
    void SetHover(bool hover);

    TOpener m_opener;
};
