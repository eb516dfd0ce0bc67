/*
 * Shows a printout one page at a time, as an image drawn for the current page and width. The page
 * controls go through showPage() and the zoom controls through zoomTo(), and both end in
 * refresh(), which draws the page anew. A zoom width of 0 means the page follows the width of the
 * scroll area, and the event filter redraws it when that changes. Printing and PDF saving do not
 * use the image: the PaperReport draws itself again, with a progress box that can cancel it.
 */
#include "ReportPreview.h"

#include "ProgressBox.h"
#include "dbwidgets/FileDialog.h"
#include "paper/PaperReport.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An A4 sheet in points of 1/72 inch.
constexpr qreal PageWidthPoints = 595.28;
constexpr qreal PageHeightPoints = 841.89;
// Each step of the zoom; the narrowest and widest page it gives.
constexpr qreal ZoomStep = 1.25;
// These limits hold for the zoom buttons. A fitted page has its own lower limit in pageWidth().
constexpr int NarrowestPage = 150;
constexpr int WidestPage = 4000;

} // namespace

// The dialog takes over the printout, which must not be null, as its page count is read while the
// bar is built.
ReportPreview::ReportPreview(std::unique_ptr<PaperReport> printout, QWidget* parent)
    : QDialog(parent), m_printout(std::move(printout))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(QStringLiteral("Baskı Önizleme"));
    resize(720, 860);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);

    connect(addButton(QStringLiteral("PrintButton"), QStringLiteral("&Yazdır...")), &QToolButton::clicked,
            this, &ReportPreview::printClicked);
    connect(addButton(QStringLiteral("PdfButton"), QStringLiteral("&PDF Kaydet...")), &QToolButton::clicked,
            this, &ReportPreview::savePdfClicked);
    bar->addSpacing(16);
    connect(addButton(QStringLiteral("FirstButton"), QStringLiteral("|<")), &QToolButton::clicked, this,
            [this] { showPage(0); });
    connect(addButton(QStringLiteral("PriorButton"), QStringLiteral("<")), &QToolButton::clicked, this,
            [this] { showPage(m_page - 1); });
    bar->addWidget(new QLabel(QStringLiteral("Sayfa"), m_bar));
    m_pageBox = new QSpinBox(m_bar);
    m_pageBox->setObjectName(QStringLiteral("PageBox"));
    m_pageBox->setRange(1, m_printout->pageCount());
    // Without this, typing 12 would first draw page 1 and then page 12. Now the value is reported
    // once typing is finished.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    m_pageCount = new QLabel(QStringLiteral("/ %1").arg(m_printout->pageCount()), m_bar);
    m_pageCount->setObjectName(QStringLiteral("PageCount"));
    bar->addWidget(m_pageCount);
    connect(addButton(QStringLiteral("NextButton"), QStringLiteral(">")), &QToolButton::clicked, this,
            [this] { showPage(m_page + 1); });
    connect(addButton(QStringLiteral("LastButton"), QStringLiteral(">|")), &QToolButton::clicked, this,
            [this] { showPage(m_printout->pageCount() - 1); });
    bar->addSpacing(16);
    QToolButton* zoomOut = addButton(QStringLiteral("ZoomOutButton"), QStringLiteral("Uzaklaştır"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QToolButton::clicked, this, &ReportPreview::zoomOut);
    QToolButton* zoomIn = addButton(QStringLiteral("ZoomInButton"), QStringLiteral("Yakınlaştır"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QToolButton::clicked, this, &ReportPreview::zoomIn);
    connect(addButton(QStringLiteral("FitWidthButton"), QStringLiteral("Sayfa Genişliği")),
            &QToolButton::clicked, this, &ReportPreview::fitToWidth);
    bar->addStretch();
    connect(addButton(QStringLiteral("CloseButton"), QStringLiteral("&Kapat")), &QToolButton::clicked, this,
            &QDialog::reject);
    // The box counts pages from 1 and m_page from 0. showPage() needs m_view, which is made only
    // below, so the box must not change its value before then.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value - 1); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageArea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel(m_scroll);
    m_view->setObjectName(QStringLiteral("PageView"));
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    // The page is drawn to the width of the area it is shown in, once that area has its size.
    m_scroll->viewport()->installEventFilter(this);
    // Draws the first page at whatever width the area has now. The resize event that follows the
    // layout corrects it through the event filter.
    refresh();
}

// Defined here because deleting the printout needs the complete PaperReport type.
ReportPreview::~ReportPreview() = default;

// Buttons are added to the bar in the order of the calls, so m_bar and its layout must exist
// before the first one.
QToolButton* ReportPreview::addButton(const QString& name, const QString& text)
{
    auto* button = new QToolButton(m_bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_bar->layout()->addWidget(button);
    return button;
}

QImage ReportPreview::renderPage(int page, int width) const
{
    // k is pixels per point. A width of 794 gives k = 1.334 and a height of 1123 pixels. With 72
    // points to an inch of 0.0254 m, that makes 3781 dots per metre, about 96 per inch. A width
    // below 1 counts as 1, so the image is never empty.
    const qreal k = qMax(1, width) / PageWidthPoints;
    QImage image(qMax(1, width), qMax(1, qRound(PageHeightPoints * k)), QImage::Format_RGB32);
    // The page's resolution, so the layout's points come out at this size.
    const int dotsPerMeter = qRound(k * 72.0 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, so the paper has to be painted white first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_printout->paintPage(painter, page);
    painter.end();
    return image;
}

void ReportPreview::showPage(int page)
{
    // Clamping lets the buttons ask for the page before the first or after the last without a
    // check of their own. The result is then the page already shown, and nothing is redrawn.
    const int clamped = qBound(0, page, m_printout->pageCount() - 1);
    if (clamped == m_page && !m_view->pixmap().isNull())
        return;
    m_page = clamped;
    refresh();
}

void ReportPreview::refresh()
{
    {
        // Setting the value would otherwise signal back into showPage() in the middle of this
        // redraw.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page + 1);
    }
    const int width = pageWidth();
    // Kept as the starting width for the next zoom step, and for the event filter to tell whether
    // a resize matters.
    m_shownWidth = width;
    m_view->setPixmap(QPixmap::fromImage(renderPage(m_page, width)));
    // The scroll area does not resize its widget, so the label has to take the size of the new
    // image itself.
    m_view->adjustSize();
    m_scroll->verticalScrollBar()->setValue(0);
}

// Steps start from the width on screen, so zooming also works from a fitted page: 696 becomes 870,
// and a step back out from 696 gives 557. The result is a fixed width that no longer follows the
// window.
void ReportPreview::zoomIn()
{
    zoomTo(qMin(WidestPage, qRound(m_shownWidth * ZoomStep)));
}

void ReportPreview::zoomOut()
{
    zoomTo(qMax(NarrowestPage, qRound(m_shownWidth / ZoomStep)));
}

void ReportPreview::fitToWidth()
{
    zoomTo(0);
}

void ReportPreview::zoomTo(int width)
{
    // The part of the page in view stays in view.
    QScrollBar* vertical = m_scroll->verticalScrollBar();
    // The position is kept as a share of the scroll range and read before refresh(), which scrolls
    // to the top. At 300 of 600 the share is 0.5, so a new range of 900 puts the bar at 450.
    const qreal at = vertical->maximum() > 0 ? qreal(vertical->value()) / vertical->maximum() : 0;
    m_zoomWidth = width;
    refresh();
    vertical->setValue(qRound(at * vertical->maximum()));
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Comparing widths skips the redraw when only the height changed, and also at a fixed zoom,
    // where pageWidth() does not depend on the area.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && pageWidth() != m_shownWidth)
        refresh();
    return QDialog::eventFilter(watched, event);
}

int ReportPreview::pageWidth() const
{
    if (m_zoomWidth > 0)
        return m_zoomWidth;
    // Leaves 24 pixels beside the page: an area of 720 gives a page of 696. A very narrow area
    // still gets 200, and the page then scrolls sideways.
    return qMax(200, m_scroll->viewport()->width() - 24);
}

bool ReportPreview::printTo(QPrinter& printer)
{
    // Set again here because the print dialog may have changed the page since printClicked() set
    // it.
    PaperReport::setUpPage(printer);
    // Positions then count from the edge of the paper and not from the printable area.
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("%1 %2").arg(m_printout->title(), m_printout->rangeText()));
    ProgressBox box(this, QStringLiteral("Rapor yazdırılıyor..."));
    const bool finished = m_printout->print(printer, box.progress());
    // A print cancelled while going into a PDF file would leave an incomplete file behind, so it
    // is removed. Paper output has no file to remove.
    if (!finished && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
    return finished;
}

void ReportPreview::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts out with the report's own page.
    PaperReport::setUpPage(printer);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

void ReportPreview::savePdfClicked()
{
    const QString suggested = m_printout->suggestedFileName();
    const QString path = FileDialog::saveFileName(this, QStringLiteral("PDF Olarak Kaydet"), suggested,
                                                  QStringLiteral("PDF dosyası (*.pdf)"));
    if (path.isEmpty())
        return;
    // The box has to live until writePdf() returns, because the callback passed to it works with
    // the box's dialog.
    ProgressBox box(this, QStringLiteral("PDF yazılıyor..."));
    m_printout->writePdf(path, box.progress());
}
