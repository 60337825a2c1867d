#pragma once
// What the program asks of a browser engine for the live preview, and what the engine's plugin
// (webengine/, loaded on first use by TPreviewEngineLoader) gives. The program never links the
// engine: it sees only these two interfaces, so start-up stays as light as without a preview.
//
// The engine shows pages of the address scheme PreviewScheme (PreviewSite.h). Every load of such
// an address (the page, its style sheets, pictures and scripts) is answered by the program's
// resolver on the window's thread; nothing is read from disk by the engine itself. A click on a
// link never navigates: it is reported, and the program decides what it opens.
//
// Neither interface is a QObject: the plugin and the program are separate binaries, and a
// QObject's meta-object would have to live in one of them. The view's widget is a plain QWidget.

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

// The answer to one load of the preview scheme.
struct TPreviewReply {
    bool Found = false;   // false answers "not found" and the engine shows the resource as missing
    QByteArray MimeType;  // "text/html; charset=utf-8", "text/css", "image/png", ...
    QByteArray Body;
};

// What a view tells the program. Each is called on the window's thread; any may be empty.
struct TPreviewEvents {
    // Answers a load of a PreviewScheme address. Required.
    std::function<TPreviewReply(const QUrl& url)> Resolve;
    // A link of the page was clicked (or the page tried to go elsewhere); the view stays where
    // it is. A link to a place in the page shown (only the fragment differs) is followed by the
    // view itself and not reported.
    std::function<void(const QUrl& url)> LinkClicked;
    // A load of the view finished (ok false: it failed or was stopped).
    std::function<void(bool ok)> Loaded;
    // The view cannot show pages any more; reason is a sentence for the user. engineDown: the
    // engine cannot start a page process at all, so no other view will do better; false: this
    // view's page process ended twice in a row (a page that crashes it), other views may go on.
    std::function<void(const QString& reason, bool engineDown)> Failed;
};

class TPreviewView {
public:
    virtual ~TPreviewView() = default;
    // The widget to put into a layout; deleting it deletes the view.
    virtual QWidget* Widget() = 0;
    // Loads url. When url is the address shown now, the page is loaded again and keeps its
    // scroll position (a live refresh).
    virtual void Show(const QUrl& url) = 0;
    // The address shown (or being loaded); empty before the first Show.
    virtual QUrl Url() const = 0;
    // How far the page is scrolled, in CSS pixels.
    virtual QPointF ScrollPosition() const = 0;
};

class TPreviewEngine {
public:
    virtual ~TPreviewEngine() = default;
    // Why the engine cannot show pages on this machine (a sentence for the user); empty when it
    // can. Asked before the first view is made.
    virtual QString Problem() const = 0;
    // Makes a view with its own events; parent owns the widget.
    virtual TPreviewView* CreateView(TPreviewEvents events, QWidget* parent) = 0;
};

#define TPreviewEngine_iid "org.vellumo.PreviewEngine/1"
Q_DECLARE_INTERFACE(TPreviewEngine, TPreviewEngine_iid)
