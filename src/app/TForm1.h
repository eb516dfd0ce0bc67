#pragma once

#include "board/Board.h"
#include "board/MeteringCycle.h"
#include "settings/MainSettings.h"
#include "windows/MeteringControl.h"
#include "windows/SharedDatasets.h"

#include <QList>
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>

class CounterShifts;
class Database;
class Dataset;
class TKasaHareketi;
class TVardiyaAc;
class TVardiyaKapat;
class BoardGrid;
class CommandBar;
class PanelStatusBar;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class OuterBounds;
class ServerNotices;
class TrayLamp;

// The main window: banner, command bar, the station board, status bar, tray icon, Timer1.
class TForm1 : public QMainWindow, public MeteringView, public MeteringControl
{
    Q_OBJECT
public:
    explicit TForm1(Database& db, QWidget* parent = nullptr);
    ~TForm1() override;

    Database& database() const { return m_db; }

    // The datasets of the other windows, as their windows come; a null one is not made yet.
    void bindDatasets(const SharedDatasets& shared);

    Dataset* Table1 = nullptr; // Hesap, "select * from Hesap"; opened when the window is first shown
    QTimer* Timer1 = nullptr;  // 100 ms, the metering tick

    Board& board() { return m_board; }
    MeteringCycle& cycle();                         // made on first use, once the settings window exists
    MainSettings& settings() { return m_settings; } // ColumnCaptions, ColumnWidths, bounds

    // Components, by their names.
    QLabel* StaticText1 = nullptr; // the banner
    CommandBar* ToolBar1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton6 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* KapatButon = nullptr;
    QToolButton* UrunEkleButon = nullptr; // "Ürün Ekle"
    QToolButton* PesinSatisButon = nullptr; // "Peşin Satış"
    QToolButton* VardiyaButon = nullptr;  // "Vardiya", the shift's menu
    QLabel* Image1 = nullptr;
    QToolButton* ToolButton1 = nullptr; // never visible; carries the board-clearing handler
    QPushButton* Button1 = nullptr;
    BoardGrid* StringGrid1 = nullptr;
    PanelStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    TrayLamp* TrayIcon1 = nullptr;

    // The shift's menu (F9, "Vardiya") and its dialogs; the dialogs exist once shifts are first used.
    QMenu* VardiyaMenu = nullptr;
    QAction* Vardiya1 = nullptr;      // F9
    QAction* VardiyaAc1 = nullptr;    // "Vardiya Aç"
    QAction* KasayaGiris1 = nullptr;  // "Kasaya Para Girişi"
    QAction* KasadanCikis1 = nullptr; // "Kasadan Para Çıkışı"
    QAction* VardiyaKapat1 = nullptr; // "Vardiya Kapat"
    QAction* Vardiyalar1 = nullptr;   // "Vardiyalar"
    TVardiyaAc* VardiyaAc = nullptr;
    TKasaHareketi* KasaHareketi = nullptr;
    TVardiyaKapat* VardiyaKapat = nullptr;

    // This counter's drawer and operator (TForm1Shifts.cpp); without one the window takes money
    // as it always has.
    void setCounterShifts(CounterShifts* counter);
    CounterShifts* counterShifts() const { return m_counter; }
    // At start once the board is filled, and after a close: a drawer whose name another running
    // counter has is said once; otherwise, while no shift is open, "Vardiya Aç" is shown.
    void askForShift();
    // What opens a closed shift's Z report; the report's print preview unless set otherwise.
    using ZReportOpener = std::function<void(QWidget* parent, Database& db, qint64 vardiya)>;
    static void setZReportOpener(ZReportOpener opener);

    // The settings file; the executable's path with ".INI" unless another was set before the show.
    QString settingsPath() const { return m_settingsFile.path(); }
    void setSettingsPath(const QString& path) { m_settingsFile.setPath(path); }
    const MainSettingsFile& settingsFile() const { return m_settingsFile; }

    void LoadSettings();
    void SaveSettings();

    // True while the warning about an unreadable Adet waits for the window to reach the screen.
    bool adetWarningPending() const { return m_adetWarningPending; }

    // True once the exit command has asked the event loop to end.
    bool exitRequested() const { return m_exitRequested; }

    // MeteringView
    void setCell(int row, int column, const QString& text) override;
    void setClockText(const QString& text) override;
    void setTotalText(const QString& text) override;
    void setButtonCaption(const QString& text) override;
    void stopTimer() override;
    void showNoAccountMessage() override;
    void saveSettings() override;
    void passEnded() override;

    // MeteringControl: Timer1 and the board refresh
    void holdMetering() override;
    void resumeMetering() override;
    void accountsChanged() override;
    void productLinesChanged() override;

    // The text a board cell shows; row 0 is the header row, column 1 the fixed column.
    QString cellText(int row, int column) const;
    int boardRowCount() const override; // account rows, without the header
    bool takesMoneyNow() const override;

    // On a server: another counter wrote Hesap, or the connection is back. Refreshes the board at
    // once, around the account the close dialog holds; while a new account is being typed, as soon
    // as it is stored or dropped.
    void boardChangedElsewhere();
    // Another counter wrote the settings record, the computers or the tariffs: the dataset is read
    // again at once, or, while it or a dialog's account is being edited, as soon as neither is.
    void sharedTableChangedElsewhere(const QString& table);
    void watchServer();         // the watch timer's step: the connection, and a refresh that waited
    void runWaitingRefreshes(); // the refreshes that waited for a dialog or an edit, where they may
    ServerNotices* serverNotices() const { return m_notices.get(); }

signals:
    void meteringPassEnded(); // the end of every pass of the metering cycle
    void firstFrameShown();   // once, from the event loop, after the window was first exposed

public slots:
    void SpeedButton1Click(); // Open account   (TForm1Accounts.cpp)
    void SpeedButton2Click(); // Close account  (TForm1Accounts.cpp)
    void UrunEkle1Click();    // Sell a product on the selected account (TForm1Products.cpp)
    void PesinSatis1Click();  // Sell products over the counter, settled at once (TForm1WalkIn.cpp)
    // The walk-in sale's steps: a line sold asks for the next, Escape in the product dialog goes
    // on to the close dialog, and a close dialog closed unsettled gives the sale up.
    void walkInLineAdded(qint64 hesapKod);
    void walkInProductsDone();
    void walkInClosed();
    void Yenile1Click();      // Refresh
    void ToolButton1Click();  // clear the board
    void SpeedButton3Click(); // Report
    void SpeedButton4Click(); // Settings
    void SpeedButton6Click(); // Definitions
    void SpeedButton5Click(); // About
    void KapatButonClick();   // Exit
    void Timer1Timer();

    void FormShow();
    void FormActivate();
    void FormResize();
    void StringGrid1SelectCell(int column, int row);
    void StringGrid1KeyDown(int virtualKey);
    void TrayIcon1DblClick();

    void VardiyaButonClick();  // the shift's menu, its entries as the shift stands
    void VardiyaAc1Click();
    void KasayaGiris1Click();
    void KasadanCikis1Click();
    void VardiyaKapat1Click();
    void Vardiyalar1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBanner();
    void buildCommandBar();
    void buildBoard();
    void buildStatusBar();
    void buildPopupMenu();
    void buildShiftMenu();
    void updateShiftMenu();
    void makeShiftDialogs();
    // False, with the reason shown, while the counter may not open or settle an account.
    bool mayTakeMoney();
    // What a new account's Yonetici holds: the signed-in operator's short name while shifts are on,
    // else the settings' person in charge.
    QString newAccountManager() const;
    QToolButton* addCommandButton(const QString& name, const QString& caption, int width, int glyph);
    void showWindow(QWidget* window);
    void prepareBoard();
    QString adetText() const;
    BoardRowCount readAdetForBoard();
    void showAdetWarning();
    Dataset* settingsDataset() const { return m_shared.ayarlar; }
    void startServerWatch();
    bool boardBusy() const;
    bool closeDialogHolds() const; // the close dialog is open on an account
    // The board refresh for another counter's writes while the close dialog holds its account:
    // every other row is read again, the held account keeps its pending values, and the dialog is
    // told when the account is gone. False when the refresh has to wait.
    bool refreshAroundCloseDialog();
    void dialogEnded();                     // a dialog gave the metering back: what waited for it runs next
    QList<Dataset*> sharedDatasets() const; // the settings record, the computers, the tariffs
    void watchDatasetStates();              // on a server: a state change runs what waited for it
    void refreshSharedDatasets();           // reads again those another counter wrote, where it may

    Database& m_db;
    SharedDatasets m_shared;
    Board m_board;
    MainSettings m_settings;
    std::unique_ptr<MeteringCycle> m_cycle;
    MainSettingsFile m_settingsFile;

    bool m_shown = false;              // FormShow has run
    bool m_exiting = false;            // the exit command has begun
    bool m_exitRequested = false;      // the event loop was asked to end
    bool m_adetWarningPending = false; // the board took its fallback rows; the box waits for the screen
    bool m_firstFrameTold = false;     // firstFrameShown was sent
    OuterBounds* m_bounds = nullptr;
    std::unique_ptr<ServerNotices> m_notices;
    QTimer* m_serverWatch = nullptr; // on a server only; never the metering timer
    bool m_boardStale = false;       // another counter wrote Hesap while the refresh had to wait
    QSet<Dataset*> m_staleShared;    // shared datasets another counter wrote, not read again yet
    qint64 m_walkIn = 0;             // Kod of the account of the walk-in sale under way
    void discardWalkIn();
    CounterShifts* m_counter = nullptr;
    bool m_drawerTakenTold = false;  // the drawer's name taken elsewhere has been said
};

extern TForm1* Form1;
