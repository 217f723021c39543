#pragma once
// The question both conversion pages ask when the rule for an existing output is
// "Ask always": a save dialog over the existing PDF that takes only a file that
// exists, which is then replaced without a second question.
#include <QString>

class QWidget;

namespace tess::gui {

// The chosen file, or empty for Cancel (the numbered name is taken then).
QString AskExistingOutputFile(QWidget* parent, const QString& existing);

}  // namespace tess::gui
