#pragma once
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

#include "support/run_command.h"

namespace tess::test {

// Lets events run until `done` holds or a generous limit passes (a child process
// or a socket answers in its own time); the caller then checks `done` itself.
inline bool WaitFor(const std::function<bool()>& done, int limit_ms = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

inline QPoint Centre(const QRect& r) {
    return r.center();
}

inline bool Shown(QWidget* w) {
    return w != nullptr && !w->isHidden();
}

// Where screenshots go: build/screenshots beside the sources.
std::string ScreenshotPath(const std::string& name);

// Saves a picture of `w` there as `name`, checking that it is the widget's size
// and not blank.
void SaveScreenshot(QWidget* w, const std::string& name);

// A picture of `window` with `tip` shown as the tooltip of `anchor` at `at` (in
// the anchor's coordinates), as a user pointing there sees it.
QImage GrabWithTooltip(QWidget& window, QWidget* anchor, QPoint at, const QString& tip);

}  // namespace tess::test
