// The file dialogs on Qt: the toolkit's own dialog, the same on every
// desktop, so its behaviour does not depend on the desktop's portal.
#include <QApplication>
#include <QDir>
#include <QFileDialog>

#include "driver.h"
#include "qt_text.h"

namespace {

// "Lumetta Files (*.srt)" + "*.srt" -> "Lumetta Files (*.srt) (*.srt)". Qt
// takes the patterns from the last parentheses and, told to hide them,
// shows the description exactly as given.
QString QtFilter(const TFilterEntry& entry) {
    QStringList patterns = ToQt(entry.Patterns).split(';', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
        pattern = pattern.trimmed();
        if (pattern == "*.*") pattern = "*";  // every file, with or without a dot
    }
    return ToQt(entry.Description) + " (" + patterns.join(' ') + ")";
}

class TQtFileDialogDriver : public TFileDialogDriver {
public:
    bool Execute(const TFileDialogRequest& request, std::string& fileName) override {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        const bool mustExist = request.Options & (ofFileMustExist | ofPathMustExist);
        dialog.setFileMode(mustExist && !request.Save ? QFileDialog::ExistingFile
                                                      : QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.Options & ofOverwritePrompt));
        dialog.setDefaultSuffix(QString());

        QStringList filters;
        for (const TFilterEntry& entry : request.Filter) filters << QtFilter(entry);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            dialog.selectNameFilter(filters.first());
        }
        const QString initial = request.InitialDir.empty() ? QString(".") : ToQt(request.InitialDir);
        dialog.setDirectory(QDir(initial).absolutePath());
        if (!request.FileName.empty()) dialog.selectFile(ToQt(request.FileName));

        if (dialog.exec() != QDialog::Accepted) return false;
        const QStringList chosen = dialog.selectedFiles();
        if (chosen.isEmpty()) return false;
        fileName = FromQt(QDir::toNativeSeparators(chosen.first()));
        return true;
    }
};

}  // namespace

std::unique_ptr<TFileDialogDriver> NewFileDialogDriver() {
    return std::make_unique<TQtFileDialogDriver>();
}
