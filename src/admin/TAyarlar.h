#pragma once

#include <QWidget>

class Database;
class Dataset;
class DBCheckBox;
class DBEdit;
class MeteringControl;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;

// The business settings window over the one Ayarlar record. Every input is bound to a column of
// the record; "Kaydet" stores it and is enabled exactly while the record is being edited. The main
// window's metering stands still while this window is the active one.
class TAyarlar : public QWidget
{
    Q_OBJECT
public:
    explicit TAyarlar(Database& db, QWidget* parent = nullptr);

    Dataset* ADOTable1 = nullptr; // Ayarlar, open from creation

    // The main window, whose metering stands still while this window is active.
    void setMetering(MeteringControl* metering) { m_metering = metering; }

    QLabel* Label1 = nullptr;          // "Ünvan"
    QLabel* Label2 = nullptr;          // "Yetkili"
    QLabel* Label3 = nullptr;          // "Adres"
    QLabel* Label4 = nullptr;          // "Şehir"
    QLabel* Label5 = nullptr;          // "Telefon"
    QLabel* Label6 = nullptr;          // "Yuvarla"
    QLabel* Label7 = nullptr;          // "Bilgisayar Sayısı"
    DBEdit* DBEdit1 = nullptr;         // Unvan
    DBEdit* DBEdit2 = nullptr;         // Yetkili
    DBEdit* DBEdit3 = nullptr;         // Adres1
    DBEdit* DBEdit4 = nullptr;         // Adres2
    DBEdit* DBEdit5 = nullptr;         // Sehir
    DBEdit* DBEdit6 = nullptr;         // Telefon
    DBEdit* DBEdit7 = nullptr;         // Yuvarla
    DBEdit* DBEdit8 = nullptr;         // Adet
    QGroupBox* GroupBox1 = nullptr;    // "Uyarı"
    DBCheckBox* DBCheckBox1 = nullptr; // Ses
    DBCheckBox* DBCheckBox2 = nullptr; // Renk
    QPushButton* BitBtn1 = nullptr;    // "Kaydet"
    QPushButton* BitBtn2 = nullptr;    // "İptal"
    QStatusBar* StatusBar1 = nullptr;

public slots:
    void BitBtn1Click();   // store the record, then hide
    void BitBtn2Click();   // hide, nothing else
    void FormActivate();   // the window became active: the metering stands still
    void FormDeactivate(); // another window of the program became active: the metering goes on

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    MeteringControl* m_metering = nullptr;

    void DataSource1StateChange();
    DBEdit* addEdit(const QString& name, const QString& field, const QRect& bounds);
    QLabel* addLabel(const QString& name, const QString& text, const QRect& bounds);
};

extern TAyarlar* Ayarlar;
