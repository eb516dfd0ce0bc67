/*
 * Owns a QProgressDialog and hands out a callback that moves its bar and reports a cancel.
 */
#include "ProgressBox.h"

#include <QProgressDialog>

ProgressBox::ProgressBox(QWidget* parent, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("İptal"), 0, 0, parent))
{
    m_dialog->setObjectName(QStringLiteral("ProgressBox"));
    m_dialog->setWindowTitle(QStringLiteral("Rapor"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    // Reaching the maximum must neither reset nor hide the dialog; it goes when this object does.
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
}

ProgressBox::~ProgressBox() = default;

ExportProgress ProgressBox::progress()
{
    // The callback keeps a bare pointer, so it must not be called after this object is destroyed.
    QProgressDialog* dialog = m_dialog.get();
    return [dialog](qint64 done, qint64 total) {
        // The bar counts in thousandths, so any total fits its int range.
        dialog->setMaximum(1000);
        dialog->setValue(total > 0 ? int(qMin<qint64>(1000, done * 1000 / total)) : 0);
        return !dialog->wasCanceled();
    };
}
