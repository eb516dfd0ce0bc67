// The main window's commands that open the other windows, and the exit sequence.
#include "TForm1.h"

#include "BoardGrid.h"
#include "TAbout.h"
#include "accounts/AccountApproval.h"
#include "accounts/TBitir.h"
#include "admin/TAyarlar.h"
#include "admin/TTanimlar1.h"
#include "base/KorvelantError.h"
#include "dbwidgets/MessageBox.h"
#include "report/TRapor.h"
#include "store/Dataset.h"
#include "windows/Approval.h"
#include "windows/OuterBounds.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <optional>

namespace {

constexpr int ColumnCount = MainSettings::ColumnCount;

} // namespace

// --- Commands ------------------------------------------------------------------------------------

void TForm1::showWindow(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void TForm1::SpeedButton3Click()
{
    showWindow(Rapor);
}

void TForm1::SpeedButton4Click()
{
    showWindow(Ayarlar);
}

void TForm1::SpeedButton6Click()
{
    showWindow(Tanimlar1);
}

void TForm1::SpeedButton5Click()
{
    showWindow(About);
}

void TForm1::KapatButonClick()
{
    if (m_exiting)
        return;
    m_exiting = true;
    // An exit stopped by an error can be given again.
    struct ExitGuard
    {
        bool& exiting;
        bool done = false;
        ~ExitGuard()
        {
            if (!done)
                exiting = false;
        }
    } guard{m_exiting};

    for (int column = 0; column < ColumnCount; ++column)
        m_settings.columnWidths[column] = StringGrid1->columnWidth(column);

    // A settings file that cannot be written is shown once; the exit goes on, so nothing pending in
    // the datasets is lost.
    std::optional<QString> saveError;
    try {
        SaveSettings();
    } catch (const KorvelantError& error) {
        saveError = error.message();
    }
    if (saveError)
        MessageBox::error(this, *saveError);

    Timer1->stop();

    auto last = [](Dataset* dataset) {
        if (dataset && dataset->isOpen())
            dataset->last();
    };
    auto close = [](Dataset* dataset) {
        if (dataset)
            dataset->close();
    };
    // What a Kasiyer may store only with a Yönetici's approval is not stored by the exit, nor asked
    // for there: a pending edit of the settings, computers or tariffs is given up, and they stay as
    // stored. A Yönetici's exit, or one with shifts off, stores them as always.
    auto giveUpUnapproved = [](Dataset* dataset) {
        if (dataset && dataset->isOpen() && dataset->isEditing() && Approval::needed(dataset->database()))
            dataset->cancel();
    };
    Dataset* ayarlar = settingsDataset();
    giveUpUnapproved(ayarlar);
    giveUpUnapproved(m_shared.bilgisayar);
    giveUpUnapproved(m_shared.ucretler);
    last(ayarlar);
    close(ayarlar);
    Dataset* rapor = m_shared.rapor;
    last(rapor);
    close(rapor);
    Dataset* computers = m_shared.bilgisayar;
    Dataset* tariffs = m_shared.ucretler;
    last(computers);
    last(tariffs);
    close(computers);
    close(tariffs);
    // The accounts' pending values are stored as the program ends, save a later start or another
    // tariff that needed an approval nobody gave: those go back, and the exit is not refused.
    if (Bitir.existing())
        Bitir->dropUnapprovedChange();
    if (Table1 && Table1->isOpen())
        AccountApproval::putBackUnapproved(*Table1);
    last(Table1);
    close(Table1);

    guard.done = true;
    m_exitRequested = true;
    // Without a running event loop (a test calling the handler) there is nothing to end, and asking
    // anyway would make every later event loop return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}
