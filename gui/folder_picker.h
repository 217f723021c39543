#pragma once
// The folder chooser of the file list's "add a folder" command: a tree of the
// file system's folders with two more inputs, whether subfolders are included
// and which image formats are taken. The two inputs stay 55 pixels above the
// dialog's bottom edge, and the format list 23 pixels from its right edge, at
// every size: the dialog places them itself whenever it is resized.
#include <QDialog>
#include <QStringList>
#include <string>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace tess::gui {

// The format entries offered for a filter set: 1 the TIFF edition's, 2 the
// JPEG edition's, any other the general edition's; "All Support" comes first.
QStringList FolderPickerFormats(int filter_set);

class CFolderBrowser : public QDialog {
    Q_OBJECT
  public:
    // Where the two inputs sit: their bottom edge this far above the dialog's,
    // the format list's right edge this far left of the dialog's.
    static constexpr int kBottomGap = 55;
    static constexpr int kRightGap = 23;

    // `form` 1 shows the two inputs (the only form used); `initial` is selected
    // when the dialog opens.
    CFolderBrowser(QWidget* owner, int form, const QString& title, const std::string& initial,
                   bool include_subfolders, int filter_index);

    // Chooses the list of formats; without effect while the dialog is open.
    void SetFilterSet(int set);
    // Shows the dialog modally; true when a folder was chosen.
    bool Run();

    const std::string& GetPath() const { return path_; }
    bool GetIncludeSubfolders() const { return include_subfolders_; }
    int GetFilterIndex() const { return filter_index_; }

    // The folder the tree shows as chosen, as a user's click would make it.
    void SelectFolder(const std::string& folder);
    QCheckBox* subfolder_box() const { return subfolders_; }
    QComboBox* format_list() const { return formats_; }
    QPushButton* ok_button() const { return ok_; }
    QTreeView* tree() const { return tree_; }

  public slots:
    void accept() override;
    void done(int result) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void PlaceControls();
    void FollowStartFolder();
    std::string CurrentFolder() const;

    int form_;
    int filter_set_ = 1;
    std::string initial_;
    std::string path_;
    bool include_subfolders_;
    int filter_index_;
    bool following_start_ = false;  // the view keeps the start folder in sight
    QLabel* title_;
    QTreeView* tree_;
    QFileSystemModel* model_;
    QCheckBox* subfolders_;
    QComboBox* formats_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace tess::gui
