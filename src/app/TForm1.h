#pragma once

#include "board/Board.h"
#include "store/MainSettings.h"

#include <QMainWindow>
#include <memory>

class Database;
class Dataset;
class MeteringCycle;
class QTimer;

// The main window: banner, command bar, the station board, status bar, tray icon, Timer1.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(Database& db, QWidget* parent = nullptr);
    ~TForm1() override;

    Database& database() const { return m_db; }

    Dataset* Table1 = nullptr; // Hesap, "select * from Hesap"; opened when the window is first shown
    QTimer* Timer1 = nullptr;  // 100 ms, the metering tick

    Board& board() { return m_board; }
    MeteringCycle& cycle() { return *m_cycle; }
    MainSettings& settings() { return m_settings; } // ColumnCaptions, ColumnWidths, bounds

public slots:
    void SpeedButton1Click(); // Open account   (src/accounts)
    void SpeedButton2Click(); // Close account  (src/accounts)
    void Yenile1Click();      // Refresh
    void ToolButton1Click();  // clear the board
    void SpeedButton3Click(); // Report
    void SpeedButton4Click(); // Settings
    void SpeedButton6Click(); // Definitions
    void SpeedButton5Click(); // About
    void KapatButonClick();   // Exit
    void Timer1Timer();

private:
    Database& m_db;
    Board m_board;
    MainSettings m_settings;
    std::unique_ptr<MeteringCycle> m_cycle;
};

extern TForm1* Form1;
