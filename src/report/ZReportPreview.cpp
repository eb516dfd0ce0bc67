/*
 * Builds a shift's Z report and shows it in a window of its own, one at a time. open() makes the
 * whole report first, so a failure leaves the preview already on screen as it was; then it closes
 * that one and puts up the new.
 */
#include "ZReportPreview.h"

#include "ReportPreview.h"
#include "base/Clock.h"
#include "base/KorvelantError.h"
#include "dbwidgets/MessageBox.h"
#include "paper/ZReport.h"
#include "takings/ReportHeader.h"
#include "takings/ShiftBook.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace ZReportPreview {

namespace {

// The window deletes itself on close and the QPointer then turns null, so nothing here has to
// clear it.
QPointer<ReportPreview> shown;

// The window the preview belongs to: below any dialog that asked for it.
QWidget* owner(QWidget* parent)
{
    QWidget* window = parent ? parent->window() : nullptr;
    // Dialogs can be stacked, so the climb goes on to the first window that is no dialog or has no
    // parent.
    while (window && qobject_cast<QDialog*>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace

void open(QWidget* parent, Database& db, qint64 vardiya)
{
    std::unique_ptr<ZReport> report;
    try {
        const std::optional<ShiftBook::Shift> shift = ShiftBook::shift(db, vardiya);
        if (!shift)
            throw KorvelantError(QStringLiteral("%1 numaralı vardiya yok.").arg(vardiya));
        // One reading of the clock serves both the report and its open accounts, so the two agree
        // on the moment.
        const QDateTime now = Clock::instance().now();
        report = std::make_unique<ZReport>(db, vardiya, ReportHeader::read(db), now,
                                           ZReport::openAccountsFor(*shift, now));
    } catch (const KorvelantError& e) {
        MessageBox::error(parent, e.message());
        return;
    }
    if (shown)
        shown->close();
    auto* preview = new ReportPreview(std::move(report), owner(parent));
    preview->setObjectName(QStringLiteral("ZReportPreview"));
    preview->setWindowTitle(QStringLiteral("Z Raporu - Vardiya %1").arg(vardiya));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    shown = preview;
    preview->show();
    preview->raise();
    preview->activateWindow();
}

ReportPreview* current()
{
    return shown.data();
}

} // namespace ZReportPreview
