#pragma once
// Opening a web address, a mail link or a file on the user's desktop. The opener
// starts "xdg-open" (or, when that cannot be started, "sensible-browser") as a
// detached process without a shell and never waits for it, so the window stays
// responsive whatever the desktop does.
#include <QString>

namespace tess::gui {

class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    // True when a program that opens `target` was started.
    virtual bool Open(const QString& target) = 0;
};

class DesktopLinkOpener : public LinkOpener {
  public:
    bool Open(const QString& target) override;
};

}  // namespace tess::gui
