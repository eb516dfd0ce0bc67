#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class Clock;
class Database;

// The shifts of one drawer (table Vardiya) and the cash that goes in and out of it (KasaHareketi):
// opening with a float, pay-ins and pay-outs, each settle's sale, and the blind close with its
// count by note and coin. A closed shift is never changed again.
class ShiftBook
{
public:
    struct Shift
    {
        qint64 kod = 0;
        QString kasa;
        qint64 kasiyer = 0;
        QString kasiyerAd;
        QDateTime acilis;
        QDateTime kapanis; // invalid while open
        qint64 acilisKasasi = 0;
        std::optional<qint64> beklenen; // set at close
        std::optional<qint64> sayilan;
        std::optional<qint64> fark;
        qint64 kapatan = 0; // the operator who closed it; 0 while open
        bool isOpen() const { return !kapanis.isValid(); }
    };
    struct Movement
    {
        QDateTime zaman;
        QString tur; // "Satış", "Giriş", "Çıkış"
        qint64 tutar = 0;
        QString aciklama;
        qint64 rapor = 0;
    };
    struct CountLine
    {
        qint64 deger = 0; // the note's or coin's value, ten-thousandths
        qint64 adet = 0;
    };
    // The sums of a shift: the sales, pay-ins and pay-outs, and what the drawer should hold.
    struct Figures
    {
        qint64 satisAdet = 0;
        qint64 satis = 0;
        qint64 giris = 0;
        qint64 cikis = 0;
        qint64 iadeAdet = 0;
        qint64 iade = 0; // the money handed back, as a positive amount
        qint64 beklenen = 0;
    };

    static QString saleKind() { return QStringLiteral("Satış"); }
    static QString payInKind() { return QStringLiteral("Giriş"); }
    static QString payOutKind() { return QStringLiteral("Çıkış"); }
    static QString refundKind() { return QStringLiteral("İade"); }
    static QString noShiftMessage() { return QStringLiteral("Önce vardiya açın (F9)."); }

    ShiftBook(Database& db, const QString& drawer, const Clock& clock);
    QString drawer() const { return m_drawer; }

    // The open shift of this drawer, also one left open by a crash or an exit.
    std::optional<Shift> openShift() const;
    // Opens a shift for an operator who has signed in. Refused while this drawer has an open shift,
    // or while the operator has one at any drawer.
    Shift open(qint64 kasiyer, qint64 acilisKasasi);
    void payIn(qint64 tutar, const QString& aciklama);
    void payOut(qint64 tutar, const QString& aciklama);
    // The settled account's sale, inside the settle's transaction: what stayed in the drawer, the
    // amount received less any change handed back. Raises noShiftMessage() without an open shift.
    void recordSale(qint64 raporKod);
    // Money handed back for a settled sale, into this drawer's open shift as a negative "İade"
    // movement linked to the sale; the sale's own record never changes. The amount is above 0 and
    // at most what stayed in the drawer for the sale less its earlier refunds; a reason is required.
    void refund(qint64 raporKod, qint64 tutar, const QString& neden);
    // What can still be refunded for a settled sale: what stayed in the drawer for it less its
    // earlier refunds.
    static qint64 refundable(Database& db, qint64 raporKod);
    // The blind close by closer, in one transaction: the count lines, the expected and counted
    // amounts and their difference. Returns the closed shift.
    Shift close(qint64 kapatan, const QList<CountLine>& count);

    // The Turkish notes and coins the count is made of, largest first.
    static QList<qint64> denominations();
    static QString denominationName(qint64 deger); // "200 TL", "50 kuruş"

    static std::optional<Shift> shift(Database& db, qint64 kod);
    // The shifts opened on the days from..to (either may be invalid: open), by number.
    static QList<Shift> shifts(Database& db, const QDate& from, const QDate& to);
    static Figures figures(Database& db, qint64 kod);
    static QList<Movement> movements(Database& db, qint64 kod);
    static QList<CountLine> count(Database& db, qint64 kod);
    // The shift a settled record's sale belongs to, when it has one.
    static std::optional<Shift> shiftOfSale(Database& db, qint64 raporKod);

private:
    Shift requireOpen() const;
    void addMovement(qint64 vardiya, const QString& tur, qint64 tutar, const QString& aciklama, qint64 rapor);
    void cashMovement(const QString& tur, qint64 tutar, const QString& aciklama);

    Database& m_db;
    QString m_drawer;
    const Clock& m_clock;
};
