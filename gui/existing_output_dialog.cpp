#include "gui/existing_output_dialog.h"

#include <QFileDialog>

namespace tess::gui {

QString AskExistingOutputFile(QWidget* parent, const QString& existing) {
    QFileDialog dialog(parent, "Tessaline Converter", existing, "PDF File(*.pdf)");
    dialog.setObjectName("existingOutputDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(existing);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
}

}  // namespace tess::gui
