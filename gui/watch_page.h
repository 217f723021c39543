#pragma once
// The second tab: the watched input folder. Its controls come with the folder
// monitor; for now it is the empty page of its template's size.
#include "gui/page.h"

namespace tess::gui {

class CWatchPage : public CPage {
    Q_OBJECT
  public:
    explicit CWatchPage(QWidget* parent) : CPage(parent) {}
};

}  // namespace tess::gui
