#pragma once
// The parts of a main window the host works on, laid out in a plain window on the screen, for the
// benchmarks that measure the host's widgets (the log, a dialog run from the window).

#include "workbench/Prompter.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

struct TBenchHostWindow {
    QWidget Window;
    QStackedWidget* Views = new QStackedWidget(&Window);
    QTabWidget* SidePanel = new QTabWidget(&Window);
    QTabWidget* Documents = new QTabWidget(&Window);
    QTabWidget* BottomArea = nullptr;  // with it, the host adds its results pane there
    QWidget* LogPane = new QWidget(&Window);
    QListWidget* Log = new QListWidget(LogPane);
    std::unique_ptr<TWorkbenchHost> Host;

    explicit TBenchHostWindow(bool withBottomArea)
    {
        for (int page = 0; page < 2; ++page) {
            auto* view = new QWidget(Views);
            new QVBoxLayout(view);
            Views->addWidget(view);
        }
        (new QVBoxLayout(LogPane))->addWidget(Log);
        auto* layout = new QVBoxLayout(&Window);
        for (QWidget* part :
             {static_cast<QWidget*>(Views), static_cast<QWidget*>(SidePanel), static_cast<QWidget*>(Documents)})
            layout->addWidget(part);
        if (withBottomArea) {
            BottomArea = new QTabWidget(&Window);
            layout->addWidget(BottomArea);
        }
        layout->addWidget(LogPane);
        Host = std::make_unique<TWorkbenchHost>(
            TWorkbenchWidgets{&Window, Views, SidePanel, Documents, BottomArea, LogPane, Log},
            std::make_shared<TDialogPrompter>([this] { return &Window; }), nullptr);
        Window.resize(1024, 720);
        Window.show();
        QApplication::processEvents();
    }
};
