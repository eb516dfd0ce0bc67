#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class PaperReport;

// The print preview of a report on paper, the full one or the summary. Only the page in view is
// drawn, from its own rows, so a year's
// two thousand pages cost no more memory than one. From here the operator prints on any printer
// the system knows or saves a PDF.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    ReportPreview(std::unique_ptr<PaperReport> printout, QWidget* parent = nullptr);
    ~ReportPreview() override;

    PaperReport& printout() { return *m_printout; }
    int currentPage() const { return m_page; } // 0-based
    void showPage(int page);
    // The page's size on screen: the area's width, or a width of its own once zoomed.
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    bool fitsWidth() const { return m_zoomWidth == 0; }
    int shownWidth() const { return m_shownWidth; } // the drawn page's width in pixels
    QImage renderPage(int page, int width) const;

    // Prints every page on the printer with the progress box; false when cancelled. A cancelled
    // print to a file leaves no file.
    bool printTo(QPrinter& printer);

public slots:
    void printClicked();   // asks for a printer, then prints
    void savePdfClicked(); // asks for a file name, then writes the PDF

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& text);
    void refresh();
    int pageWidth() const;

    std::unique_ptr<PaperReport> m_printout;
    int m_page = 0;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QWidget* m_bar = nullptr;
    int m_shownWidth = 0;
    int m_zoomWidth = 0; // 0: the page fits the area's width
    void zoomTo(int width);
};
