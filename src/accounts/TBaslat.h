#pragma once

#include "windows/LateWindow.h"

#include <QDialog>
#include <QList>

class DBEdit;
class DBLookupComboBox;
class Database;
class Dataset;
class QKeyEvent;
class QLabel;
class QMenu;
class QStatusBar;
class MeteringControl;
class QToolButton;

// "Yeni Hesap": the modal dialog in which a new account's entries are typed into the pending
// Hesap record.
class TBaslat : public QDialog
{
    Q_OBJECT
public:
    explicit TBaslat(Database& db, QWidget* parent = nullptr);

    // Binds the controls to Hesap and the pick lists to the computers and tariffs.
    void bind(Dataset* hesap, Dataset* bilgisayar, Dataset* ucretler);
    // The main window, told when an account was stored.
    void setMetering(MeteringControl* metering) { m_metering = metering; }

    // Shows the dialog modally and returns when it closes.
    void runModal();

    DBEdit* DBEdit1 = nullptr;                     // Tarih
    DBEdit* DBEdit2 = nullptr;                     // Kullanici
    DBLookupComboBox* DBLookupComboBox1 = nullptr; // Bilgisayar
    DBLookupComboBox* DBLookupComboBox2 = nullptr; // Secim
    DBEdit* DBEdit3 = nullptr;                     // SecimUcret, read-only
    DBEdit* DBEdit5 = nullptr;                     // Basla
    DBEdit* DBEdit11 = nullptr;                    // UcretLim
    DBEdit* DBEdit12 = nullptr;                    // SaatLim
    DBEdit* DBEdit13 = nullptr;                    // DakLim
    DBEdit* DBEdit10 = nullptr;                    // Yonetici
    QToolButton* SpeedButton1 = nullptr;           // "F2 - Kaydet"
    QToolButton* SpeedButton2 = nullptr;           // "İptal"
    QMenu* PopupMenu1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

public slots:
    void SpeedButton1Click(); // Save
    void SpeedButton2Click(); // Cancel
    void DBLookupComboBox2CloseUp();
    void DBLookupComboBox2KeyUp();

public:
    // Enter moves on to the next input as Tab does; the event is accepted when it was taken.
    void DBEdit1KeyPress(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* addLabel(const QString& text, int x, int y);
    void commitTypedText();

    MeteringControl* m_metering = nullptr;
    Dataset* m_hesap = nullptr;
    Dataset* m_ucretler = nullptr;
    QList<QWidget*> m_tabOrder; // every bound input, in tab order
    QList<DBEdit*> m_edits;
};

extern LateWindow<TBaslat> Baslat; // made after the first frame
