#pragma once

#include <QString>

class QWidget;

// Every file dialog of the program goes through here, so tests pre-answer it instead of facing a
// modal dialog.
class FileDialog
{
public:
    // Asks where to save; empty when the operator cancelled.
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                const QString& filter);

    // Tests: the next dialog is not shown and returns this path (empty: cancelled).
    static void setNextAnswer(const QString& path);
};
