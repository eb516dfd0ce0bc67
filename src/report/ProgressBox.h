#pragma once

#include "takings/ExportProgress.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress dialog of a long export, with its cancel button. It shows only when the work takes
// more than a moment.
class ProgressBox
{
public:
    ProgressBox(QWidget* parent, const QString& label);
    ~ProgressBox();

    // The callback the export reports to; it returns false once the operator cancelled.
    ExportProgress progress();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};
