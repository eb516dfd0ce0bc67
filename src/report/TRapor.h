#pragma once

#include "ReportCounter.h"
#include "windows/LateWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class Database;
class Dataset;
class DBGrid;
class QDateEdit;
class PanelStatusBar;
class QToolBar;
class QToolButton;
class QAction;
class QWidget;
class ReportChart;
class PaperReport;
class ProductPage;
class QTabWidget;
class ReportPreview;
class ReportTotalsQuery;
struct ReportHeader;
struct ReportTotals;

// The revenue report: the settled accounts of a range of days, with the totals of their fees, money
// received and amounts owed, and their count; the fees split into time and products, and the
// products sold with their VAT.
class TRapor : public QMainWindow
{
    Q_OBJECT
public:
    explicit TRapor(Database& db, QWidget* parent = nullptr);
    ~TRapor() override;

    Dataset* Table1 = nullptr; // Rapor, open from creation, holding only the range applied last

    // The settings record the report's header is read from, as everyone reads it.
    void setSettings(Dataset* ayarlar) { m_ayarlar = ayarlar; }
    // The counter this window stands at; without one, shifts are off here.
    void setCounter(ReportCounter counter);
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;   // print
    QDateEdit* DateTimePicker1 = nullptr; // from
    QDateEdit* DateTimePicker2 = nullptr; // to
    QToolButton* ToolButton5 = nullptr;   // export as CSV
    QToolButton* ToolButton6 = nullptr;   // chart
    QToolButton* ToolButton7 = nullptr;   // the summary's print preview
    // Money handed back for the selected sale: made with the counter, shown while shifts are on.
    QToolButton* IadeButon = nullptr;
    // Two pages: the settled accounts (DBGrid1) and the products sold on them.
    QTabWidget* PageControl1 = nullptr;
    DBGrid* DBGrid1 = nullptr;
    ProductPage* TabSheet2 = nullptr;
    // Panels 0 to 13; 4 to 7 hold the totals and the count, 1 what was deleted from the range, 9
    // the time and 11 the products of the fee total in 4, 12 the refunds and 13 the net, shown only
    // when the range had refunds.
    PanelStatusBar* StatusBar1 = nullptr;

    QString panelText(int panel) const;
    ReportPreview* preview() const;                // the open print preview, if any
    ReportChart* chart() const { return m_chart; } // once the chart has been opened

public slots:
    void FormActivate();          // the window became the active window
    void DateTimePicker1Change(); // the operator changed the from-date
    void DateTimePicker2Change(); // the operator changed the to-date
    void ToolButton1Click();      // print: the preview of the range
    void ToolButton5Click();      // export the range as a CSV file
    void ToolButton6Click();      // the chart of the range
    void ToolButton7Click();      // the summary of the range: a line a day or a month
    void IadeButonClick();        // a refund on the selected sale, approved when it needs to be

    // Selects the records of the pickers' days and writes the totals and the count.
    void ApplyRange();

private:
    void openPreview(std::unique_ptr<PaperReport> report);
    void buildToolBar();
    void buildGrid();
    void buildStatusBar();
    ReportHeader currentHeader() const;
    void showRefunds(const ReportTotals& totals);
    void buildGuard();
    void showIadeButon();
    void deleteSale(); // the grid's delete while it needs a manager's approval
    std::optional<qint64> currentSale() const;
    QStringList currentSaleLines() const;

    Database& m_db;
    Dataset* m_ayarlar = nullptr;
    std::unique_ptr<ReportTotalsQuery> m_totals;
    QPointer<ReportPreview> m_preview; // goes when the preview is closed
    ReportChart* m_chart = nullptr;
    ReportCounter m_counter;
    QAction* m_iadeAction = nullptr;
};

extern LateWindow<TRapor> Rapor; // made after the first frame
