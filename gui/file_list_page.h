#pragma once
// The first tab: the list of files to convert. Its controls come with the
// conversion jobs; for now it is the empty page of its template's size.
#include <string>

#include "gui/page.h"

namespace tess::gui {

class CFileListPage : public CPage {
    Q_OBJECT
  public:
    explicit CFileListPage(QWidget* parent) : CPage(parent) {}

    // The edition key the main window hands over ("birch" in this build).
    void SetEditionKey(std::string key) { edition_key_ = std::move(key); }
    const std::string& edition_key() const { return edition_key_; }

  private:
    std::string edition_key_;
};

}  // namespace tess::gui
