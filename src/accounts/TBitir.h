#pragma once

#include "windows/LateWindow.h"

#include <QList>
#include <QVariant>
#include <QWidget>

class DBEdit;
class DBLookupComboBox;
class Database;
class Dataset;
class MeteringControl;
class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class ProductLineList;
class QStatusBar;
class QToolBar;
class QToolButton;

// "Hesap Kapat": the modeless dialog in which an account is priced, paid and settled. It stays on
// the account the close command chose (by its Kod) until it closes, whatever else moves Hesap.
class TBitir : public QWidget
{
    Q_OBJECT
public:
    explicit TBitir(Database& db, QWidget* parent = nullptr);

    // Binds the controls to Hesap and the pick lists to the computers and tariffs.
    void bind(Dataset* hesap, Dataset* bilgisayar, Dataset* ucretler, Dataset* rapor);
    // The main window, whose metering the dialog holds while it is active and while it settles.
    void setMetering(MeteringControl* metering) { m_metering = metering; }

    // The close command's last step: shows the dialog on account kod with the fee just computed.
    void showAccount(qint64 kod, qint64 closingFee);
    // Shows the account it was on again, with the fee computed then.
    void showAccountAgain() { showAccount(m_kod, ClosingFee); }

    qint64 accountKod() const { return m_kod; }

    // Brings Hesap back onto this dialog's account after something else moved it; a pending new
    // account is never left. Closes the dialog when the account is gone.
    void followAccount();

    // Another counter settled or deleted the account this dialog is on: the dialog lets go of Hesap
    // and says so; settling and saving are refused until a close command shows an account again.
    void accountGoneElsewhere();
    bool accountGone() const { return m_gone; }
    // What the dialog says about such an account, and what settling or saving it answers.
    static QString goneMessage();

    // A later start or another tariff pending on the account that needs an approval nobody gave
    // goes back to what is stored; what the operator typed is taken into the record first.
    void dropUnapprovedChange();

    qint64 ClosingFee = 0;          // the fee the close command computed; the report record's Ucret
    bool CloseDialogActive = false; // true exactly while this is the active window

    DBEdit* DBEdit2 = nullptr;                     // Kullanici
    DBLookupComboBox* DBLookupComboBox2 = nullptr; // Bilgisayar
    DBEdit* DBEdit5 = nullptr;                     // Basla
    DBEdit* DBEdit6 = nullptr;                     // Bitir
    DBLookupComboBox* DBLookupComboBox1 = nullptr; // Secim
    DBEdit* DBEdit11 = nullptr;                    // UcretLim
    DBEdit* DBEdit12 = nullptr;                    // SaatLim
    DBEdit* DBEdit13 = nullptr;                    // DakLim
    DBEdit* DBEdit7 = nullptr;                     // Ucret
    DBEdit* DBEdit8 = nullptr;                     // Alinan
    DBEdit* DBEdit9 = nullptr;                     // Kalan, read-only
    DBEdit* DBEdit10 = nullptr;                    // Yonetici
    QToolBar* ToolBar1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "Bitir"
    QToolButton* SpeedButton2 = nullptr; // "Kaydet"
    QMenu* PopupMenu1 = nullptr;
    QAction* Bitir1 = nullptr;  // F2
    QAction* Kaydet1 = nullptr; // F3
    QAction* Kapat1 = nullptr;  // Alt+X
    QStatusBar* StatusBar1 = nullptr;
    ProductLineList* UrunListesi = nullptr; // the time fee, the account's products and the total
    QPushButton* UrunSilButon = nullptr;    // "Ürünü Sil": the list's current line off the account

public slots:
    void FormActivate();
    void FormDeactivate();
    void SpeedButton1Click(); // Settle
    void SpeedButton2Click(); // Save
    void Kapat1Click();       // Close the dialog, leaving the entries pending
    void DBEdit7Change();
    void DBEdit8Change();
    void DBLookupComboBox1CloseUp();
    // Takes the list's current product line off the account once the operator confirms; the
    // journal keeps it, and the fee and the list follow (TBitirProducts.cpp).
    void UrunSil1Click();

signals:
    void closed(); // the dialog was closed, its account settled, stored or left as it was

public:
    // Enter moves on to the next input as Tab does; the event is accepted when it was taken.
    void DBEdit2KeyPress(QKeyEvent* event);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* addLabel(const QString& text, int x, int y, int width = 80);
    void buildLineList();
    void showLines(); // the list of the account's lines, the dialog widened for it when there are any
    bool onAccount();
    bool isCurrent() const;
    void rememberAmounts();
    void commitTypedText();
    void bindInputs(Dataset* hesap); // the inputs on Hesap's current record, or on none
    void refuseWhenGone() const;
    void settleHere(); // the settle itself, once it needs nothing more or was approved
    bool approvalAsked() const; // whether a manager is asked before a guarded write now

    Database& m_db;
    MeteringControl* m_metering = nullptr;
    Dataset* m_hesap = nullptr;
    Dataset* m_ucretler = nullptr;
    Dataset* m_rapor = nullptr;
    qint64 m_kod = 0;
    bool m_followQueued = false;
    bool m_settling = false; // a settle is under way; its own writes are no typing
    // The settle stopped the metering; the dialog gives it back when it goes, also when it was not
    // the active window then (a failed settle that took its account away).
    bool m_holdsMetering = false;
    bool m_placed = false;
    bool m_gone = false; // the account was settled or deleted at another counter
    QString m_heldName;  // who sat at which computer, for the word that the account is gone
    // The amounts as the change handlers last saw them: a text that changes only its form (when the
    // record is stored, or the box gains the focus) changes no amount.
    QVariant m_seenFee;
    QVariant m_seenReceived;
    QList<QWidget*> m_tabOrder;
    QList<DBEdit*> m_edits;
};

extern LateWindow<TBitir> Bitir; // made after the first frame
