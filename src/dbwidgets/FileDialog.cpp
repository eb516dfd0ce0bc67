/*
 * Hands back a path stored beforehand, once, or else shows Qt's save dialog with the suggested
 * name in the current directory.
 */
#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <optional>

namespace {
// Optional, because an empty path is itself an answer: cancelled.
std::optional<QString> g_nextAnswer;
} // namespace

void FileDialog::setNextAnswer(const QString& path)
{
    g_nextAnswer = path;
}

QString FileDialog::saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter)
{
    if (g_nextAnswer) {
        const QString answer = *g_nextAnswer;
        g_nextAnswer.reset();
        return answer;
    }
    return QFileDialog::getSaveFileName(parent, caption, QDir::current().filePath(suggested), filter);
}
