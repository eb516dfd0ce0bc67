// The board: its rows and cells, the commands on them, and the metering tick's view of the window.
#include "TForm1.h"

#include "BoardGrid.h"
#include "base/KorvelantError.h"
#include "board/MeteringCycle.h"
#include "dbwidgets/MessageBox.h"
#include "settings/StoredSetting.h"
#include "store/Dataset.h"
#include "store/Schema.h"
#include "windows/PanelStatusBar.h"

#include <QPushButton>
#include <QTableWidgetItem>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int ColumnCount = MainSettings::ColumnCount;

// Board rows beyond the mirror can never hold an account; a mistyped number of computers must not
// make the grid unusable.
constexpr int MaxBoardRows = 10000;

} // namespace

void TForm1::holdMetering()
{
    Timer1->stop();
}

void TForm1::resumeMetering()
{
    Timer1->start();
    dialogEnded();
}

void TForm1::accountsChanged()
{
    Yenile1Click();
}

void TForm1::productLinesChanged()
{
    m_board.refreshProducts(*Table1);
}

MeteringCycle& TForm1::cycle()
{
    if (!m_cycle) {
        Dataset* ayarlar = settingsDataset();
        if (!ayarlar)
            throw KorvelantError(QStringLiteral("Ayarlar penceresi henüz yok; ölçüm başlatılamadı."));
        m_cycle = std::make_unique<MeteringCycle>(m_board, *ayarlar, *this);
    }
    return *m_cycle;
}

// --- The board ---------------------------------------------------------------------------------

QString TForm1::adetText() const
{
    Dataset* ayarlar = settingsDataset();
    if (!ayarlar)
        return QString();
    const Field adet = ayarlar->field(Schema::Ayarlar::Adet);
    // A value typed in the settings window and not yet stored is the dataset's; otherwise the file
    // tells a stored text apart from a number.
    if (ayarlar->isEditing() || adet.isNull())
        return adet.editText();
    return StoredSetting::text(m_db, Schema::Ayarlar::Adet);
}

BoardRowCount TForm1::readAdetForBoard()
{
    BoardRowCount count = Board::rowCountFromAdet(adetText());
    count.rows = qMin(count.rows, MaxBoardRows);
    return count;
}

void TForm1::prepareBoard()
{
    if (!Table1->isOpen())
        Table1->open();
    Table1->first();

    const BoardRowCount count = readAdetForBoard();
    const int rows = count.rows;
    StringGrid1->setRowCount(rows);
    for (int column = 0; column < ColumnCount; ++column)
        StringGrid1->setColumnWidth(column, m_settings.columnWidths.value(column));
    for (int column = 0; column < ColumnCount; ++column) {
        QTableWidgetItem* header = StringGrid1->horizontalHeaderItem(column);
        if (!header) {
            header = new QTableWidgetItem;
            StringGrid1->setHorizontalHeaderItem(column, header);
        }
        header->setText(m_settings.columnCaptions.value(column));
    }

    m_board.reload(*Table1);

    for (int row = 1; row <= rows; ++row)
        setCell(row, 1, QString::number(row));

    // Only once the mirror is filled: the timer ticks while the box is up, and a tick that found
    // no accounts yet would switch the metering off for good. The box waits for the window to be on
    // screen, so it opens over it and a minimized start still goes to the notification area.
    if (count.warn) {
        m_adetWarningPending = true;
        QMetaObject::invokeMethod(this, &TForm1::showAdetWarning, Qt::QueuedConnection);
    }
}

void TForm1::showAdetWarning()
{
    if (!m_adetWarningPending)
        return;
    // A window on its way to the screen gets the box once it is exposed; one minimized or in the
    // notification area gets it at once.
    const bool onItsWay = isVisible() && !isMinimized() && windowHandle() && !windowHandle()->isExposed();
    if (onItsWay)
        return;
    m_adetWarningPending = false;
    MessageBox::error(this, Board::adetWarning());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_firstFrameTold && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        m_firstFrameTold = true;
        // From the event loop, after the expose has painted the frame.
        QMetaObject::invokeMethod(this, &TForm1::firstFrameShown, Qt::QueuedConnection);
    }
    if (m_adetWarningPending && watched == windowHandle() && event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, &TForm1::showAdetWarning, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::setCell(int row, int column, const QString& text)
{
    if (row < 1 || row > StringGrid1->rowCount() || column < 1 || column > ColumnCount)
        return; // accounts below the last board row are metered but not shown
    QTableWidgetItem* item = StringGrid1->item(row - 1, column - 1);
    if (!item) {
        if (text.isEmpty())
            return;
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        StringGrid1->setItem(row - 1, column - 1, item);
    }
    item->setText(text);
}

QString TForm1::cellText(int row, int column) const
{
    if (column < 1 || column > ColumnCount)
        return QString();
    if (row == 0) {
        const QTableWidgetItem* header = StringGrid1->horizontalHeaderItem(column - 1);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem* item = StringGrid1->item(row - 1, column - 1);
    return item ? item->text() : QString();
}

int TForm1::boardRowCount() const
{
    return StringGrid1->rowCount();
}

void TForm1::Yenile1Click()
{
    if (m_cycle)
        m_cycle->setRefreshedElsewhere(false);
    Timer1->stop();
    m_board.reload(*Table1);
    ToolButton1Click();
    Timer1->start();
}

void TForm1::ToolButton1Click()
{
    // An unreadable Adet gave the board its fallback rows at the first display; clear those too.
    const int adet = settingsDataset() ? Board::rowCountFromAdet(adetText()).rows : 0;
    const int rows = qMin(adet, StringGrid1->rowCount());
    for (int row = 1; row <= rows; ++row) {
        for (int column = 2; column <= ColumnCount; ++column)
            setCell(row, column, QString());
    }
}

void TForm1::StringGrid1SelectCell(int, int row)
{
    // The row the commands act on is the row the board paints as selected.
    if (StringGrid1->currentRow() != row - 1)
        StringGrid1->setQuietCurrentRow(row);
    m_board.SelectedRow = row;
    StatusBar1->setPanelText(1, QString::number(row));
}

void TForm1::StringGrid1KeyDown(int virtualKey)
{
    if (virtualKey == 13)
        SpeedButton2Click();
    StatusBar1->setPanelText(0, QString::number(unsigned(virtualKey)));
}

// --- The metering tick's view --------------------------------------------------------------------

void TForm1::Timer1Timer()
{
    cycle().Timer1Timer();
}

void TForm1::setClockText(const QString& text)
{
    StatusBar1->setPanelText(3, text);
}

void TForm1::setTotalText(const QString& text)
{
    StatusBar1->setPanelText(5, text);
}

void TForm1::setButtonCaption(const QString& text)
{
    Button1->setText(text);
}

void TForm1::stopTimer()
{
    Timer1->stop();
}

void TForm1::showNoAccountMessage()
{
    MessageBox::information(this, MeteringCycle::noAccountMessage());
}

void TForm1::saveSettings()
{
    SaveSettings();
}

void TForm1::passEnded()
{
    emit meteringPassEnded();
}
