// Kills a program that sells products on accounts, deletes some and settles others, at random
// moments; after every kill each account, open or settled, holds exactly a beginning of the lines
// sold on it, in order, none doubled, none lost that was reported, and no line outlives its account.
#include "base/Money.h"
#include "store/Database.h"
#include "upkeep/DatabaseBuilder.h"

#include "ChildProgram.h"
#include "LoopReport.h"
#include "ProductLinesLoop.h"

#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <random>

namespace P = ProductLinesLoop;

namespace {

// What the killed program reported, over all its runs.
struct Reported
{
    // Accounts whose opening was reported. The set grows over all the kills, so an account opened
    // in an early run is looked for again after each later one.
    QSet<QString> opened;
    QHash<QString, int> sold; // lines reported stored, by account
    QSet<QString> deleting;   // deletions begun; committed or not at the kill
    QSet<QString> deleted;
    QHash<QString, int> settled; // committed settles and the lines they carried
    // The first account number handed to the next run. It stays above each number met in the
    // output or in the tables, so a name is not used twice.
    qint64 nextNumber = 1;
    int settledWithLines = 0;
    int deletedWithLines = 0;
};

// One product line as it stands in the table of an open or a settled account.
struct Line
{
    QString product;
    qint64 quantity = 0;
    qint64 price = 0;
    qint64 amount = 0;
};

// What the checks need of an account's record: the Kod its lines refer to, and the fee, which is
// checked for settled accounts only.
struct Account
{
    qint64 kod = 0;
    qint64 fee = 0;
};

// The lines of each account of a table, by the account's Kod, oldest first.
QHash<qint64, QList<Line>> linesByAccount(const Database& db, const QString& table, const QString& link)
{
    // The rows come in Kod order and are appended, so a line's place in its list is its place in
    // the order of sale. An account without lines has no entry.
    QHash<qint64, QList<Line>> lines;
    QSqlQuery query = LoopReport::run(
        db,
        QStringLiteral("select \"%1\", \"Urun\", \"Adet\", \"Fiyat\", \"Tutar\" from \"%2\" order by \"Kod\"")
            .arg(link, table));
    while (query.next())
        lines[query.value(0).toLongLong()] << Line{query.value(1).toString(), query.value(2).toLongLong(),
                                                   query.value(3).toLongLong(), query.value(4).toLongLong()};
    return lines;
}

// Accounts by name, since the program reports names. The Kod of each row also goes into kods,
// because the lines know their account by Kod alone.
QHash<QString, Account> accounts(const Database& db, const QString& table, QSet<qint64>* kods)
{
    QHash<QString, Account> found;
    QSqlQuery query = LoopReport::run(
        db, QStringLiteral("select \"Kod\", \"Kullanici\", \"Ucret\" from \"%1\"").arg(table));
    while (query.next()) {
        const QString name = query.value(1).toString();
        if (found.contains(name))
            qWarning("%s twice in %s", qPrintable(name), qPrintable(table));
        found.insert(name, {query.value(0).toLongLong(), query.value(2).toLongLong()});
        kods->insert(query.value(0).toLongLong());
    }
    return found;
}

// Whether the lines are the first ones sold on the account, each as it was sold.
QString notItsLines(const QString& name, const QList<Line>& lines)
{
    // What was sold is worked out again from the account's number, so nothing about it has to be
    // remembered. The answer is empty when the lines fit. A list that is too short fits as well:
    // the caller compares its length with what was reported.
    const qint64 number = P::numberOf(name);
    if (lines.size() > P::linesFor(number))
        return QStringLiteral("%1 holds %2 lines").arg(name).arg(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        if (line.product != P::productName(number, i) || line.quantity != P::quantity(i) ||
            line.price != P::unitPrice(number) || line.amount != line.quantity * line.price)
            return QStringLiteral("%1: line %2 is %3").arg(name).arg(i).arg(line.product);
    }
    return {};
}

} // namespace

class TestProductLinesKilled : public QObject
{
    Q_OBJECT
private slots:
    void killedWhileSellingDeletingAndSettling();

private:
    // Adds one run's output to reported, then holds the database against it. A failed check
    // returns from this method only, so the caller has to ask whether the test has failed.
    void checkDatabase(const QString& path, const QStringList& lines, Reported& reported);
};

void TestProductLinesKilled::checkDatabase(const QString& path, const QStringList& lines, Reported& reported)
{
    // The output is taken in before the database is read, for the checks below need this run's
    // reports too. A "settling" is accepted and not recorded: until "settled" is reported, the
    // account may be found open or settled.
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        const QString what = parts.value(0);
        const QString name = parts.value(1);
        if (what == QLatin1String("open") && parts.size() == 2) {
            QVERIFY2(!reported.opened.contains(name), qPrintable(line));
            reported.opened.insert(name);
            reported.nextNumber = std::max(reported.nextNumber, P::numberOf(name) + 1);
        } else if (what == QLatin1String("line") && parts.size() == 3) {
            // Lines are counted from 0: index 2 reported means three lines stored.
            reported.sold[name] = std::max(reported.sold.value(name), parts[2].toInt() + 1);
        } else if (what == QLatin1String("deleting") && parts.size() == 2) {
            // The name stays here after "deleted" as well, so this set covers deletions of either
            // outcome.
            reported.deleting.insert(name);
        } else if (what == QLatin1String("deleted") && parts.size() == 2) {
            reported.deleted.insert(name);
            if (reported.sold.value(name) > 0)
                ++reported.deletedWithLines;
        } else if (what == QLatin1String("settling") && parts.size() == 2) {
        } else if (what == QLatin1String("settled") && parts.size() == 3) {
            reported.settled.insert(name, parts[2].toInt());
            if (parts[2].toInt() > 0)
                ++reported.settledWithLines;
        } else {
            QFAIL(qPrintable(QStringLiteral("unexpected line: ") + line));
        }
    }

    Database db(path); // opened as the program opens it after a crash
    QSet<qint64> openKods;
    QSet<qint64> settledKods;
    const QHash<QString, Account> open = accounts(db, QStringLiteral("Hesap"), &openKods);
    const QHash<QString, Account> settled = accounts(db, QStringLiteral("Rapor"), &settledKods);
    const QHash<qint64, QList<Line>> openLines =
        linesByAccount(db, QStringLiteral("HesapKalem"), QStringLiteral("Hesap"));
    const QHash<qint64, QList<Line>> settledLines =
        linesByAccount(db, QStringLiteral("RaporKalem"), QStringLiteral("Rapor"));

    // Lines are matched by Kod, so a line left behind by a deletion or a settle shows up as a key
    // without an account.
    for (auto it = openLines.cbegin(); it != openLines.cend(); ++it)
        QVERIFY2(openKods.contains(it.key()),
                 qPrintable(QStringLiteral("open lines of gone account %1").arg(it.key())));
    for (auto it = settledLines.cbegin(); it != settledLines.cend(); ++it)
        QVERIFY2(settledKods.contains(it.key()),
                 qPrintable(QStringLiteral("settled lines of gone report %1").arg(it.key())));

    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        const QString& name = it.key();
        // The kill can fall between storing an account and reporting it. If number 12 is in the
        // table but was not reported, the next run still has to start at 13.
        reported.nextNumber = std::max(reported.nextNumber, P::numberOf(name) + 1);
        QVERIFY2(!settled.contains(name), qPrintable(name + QStringLiteral(" open and settled")));
        // Both words are reported after the commit, so an account named by either may not be open
        // any more.
        QVERIFY2(!reported.deleted.contains(name) && !reported.settled.contains(name), qPrintable(name));
        const QList<Line> held = openLines.value(it->kod);
        const QString wrong = notItsLines(name, held);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // More lines than reported are allowed, as the kill may come before the report: with 3
        // reported, 4 held is right and 2 is a loss.
        QVERIFY2(held.size() >= reported.sold.value(name), qPrintable(name + QStringLiteral(" lost a line")));
    }
    for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
        const QString& name = it.key();
        reported.nextNumber = std::max(reported.nextNumber, P::numberOf(name) + 1);
        const QList<Line> held = settledLines.value(it->kod);
        const QString wrong = notItsLines(name, held);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY2(held.size() >= reported.sold.value(name), qPrintable(name + QStringLiteral(" lost a line")));
        // A reported settle named its number of lines, so here the count must match exactly.
        if (reported.settled.contains(name))
            QCOMPARE(held.size(), reported.settled.value(name));
        // The record's fee is a whole time fee and exactly its lines.
        qint64 products = 0;
        for (const Line& line : held)
            products += line.amount;
        // For lines worth 250, a fee of 2 * Scale + 250 leaves 2 * Scale and passes. Were a line
        // of 100 missing from the record, 2 * Scale + 100 would be left, which fails unless Scale
        // divides 100.
        QVERIFY2(it->fee >= products && (it->fee - products) % Money::Scale == 0,
                 qPrintable(QStringLiteral("%1: fee %2, lines %3").arg(name).arg(it->fee).arg(products)));
    }
    for (const QString& name : std::as_const(reported.opened)) {
        // Only a deletion takes an account out of both tables. One that was begun is enough,
        // because it may have been committed without being reported.
        if (!open.contains(name) && !settled.contains(name))
            QVERIFY2(reported.deleting.contains(name), qPrintable(name + QStringLiteral(" vanished")));
    }
    for (const QString& name : std::as_const(reported.deleted))
        QVERIFY2(!open.contains(name) && !settled.contains(name),
                 qPrintable(name + QStringLiteral(" came back")));

    // Every line the journal keeps belonged to an account deleted; no settled line is in it.
    QSqlQuery journal = LoopReport::run(
        db, QStringLiteral("select \"Kayit\" from \"Gunluk\" where \"Tablo\" = 'HesapKalem'"));
    while (journal.next()) {
        const QString product = QJsonDocument::fromJson(journal.value(0).toString().toUtf8())
                                    .object()
                                    .value(QStringLiteral("Urun"))
                                    .toString();
        // The account's number stands between the first space and the dash: "X 12-3" gives "12-3",
        // then "12", and so the account K12.
        const QString name =
            QStringLiteral("K") + product.section(QLatin1Char(' '), 1).section(QLatin1Char('-'), 0, 0);
        QVERIFY2(reported.deleting.contains(name) && !open.contains(name) && !settled.contains(name),
                 qPrintable(product));
    }
}

void TestProductLinesKilled::killedWhileSellingDeletingAndSettling()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The kill points and the seeds of the child programs all come from this one generator, so the
    // same seed draws the same ones again. The exact moment of a kill still depends on the
    // machine.
    const quint64 seed = crashSeed(20260321);
    std::mt19937_64 random(seed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // One database serves all the kills, so each run starts on what the one before left behind.
    const QString path = QDir(dir.path()).filePath(Database::fileName());
    DatabaseBuilder::create(path);
    const QString errorFile = QDir(dir.path()).filePath(QStringLiteral("child-errors.txt"));

    Reported reported;
    constexpr int Kills = 60;
    for (int kill = 1; kill <= Kills; ++kill) {
        // From 1 to 40 lines: a remainder of 0 gives 1, and 39 gives 40.
        const int linesBeforeKill = int(1 + random() % 40);
        ChildProgram child(
            QByteArrayLiteral(PRODUCT_SETTLE_LOOP_PATH),
            {QFile::encodeName(path), QByteArray::number(random()), QByteArray::number(reported.nextNumber)},
            errorFile);
        QStringList lines;
        QString line;
        // Also ends when the child ends or falls silent. The child does not wait for the reader,
        // so the kill can meet it in the middle of a later step.
        while (lines.size() < linesBeforeKill && child.readLine(line))
            lines << line;
        child.kill();
        const int status = child.finish();
        // What the child wrote between the last line read and its death. Without it, a settle or
        // deletion reported there would be missing from the checks.
        lines << child.rest();
        const QString context =
            QStringLiteral("kill %1 after %2 lines: %3").arg(kill).arg(linesBeforeKill).arg(child.errors());
        // A child that ended by itself before the kill has met an error of its own, and its
        // messages are in the context.
        QVERIFY2(ChildProgram::killedBySignal(status), qPrintable(context));
        checkDatabase(path, lines, reported);
        // The failed check has returned only from checkDatabase. The loop stops here, and the
        // context adds which kill it was.
        if (QTest::currentTestFailed()) {
            qWarning("%s", qPrintable(context));
            return;
        }
    }
    qInfo("%lld accounts opened, %lld settled (%d with lines), %lld deleted (%d with lines)",
          qlonglong(reported.opened.size()), qlonglong(reported.settled.size()), reported.settledWithLines,
          qlonglong(reported.deleted.size()), reported.deletedWithLines);
    // The kills must have met settles and deletions of accounts with lines, or this proved nothing.
    QVERIFY(reported.settledWithLines > 0);
    // Counts only deletions reported as done on accounts with at least one line reported before.
    QVERIFY(reported.deletedWithLines > 0);
}

QTEST_GUILESS_MAIN(TestProductLinesKilled)
#include "TestProductLinesKilled.moc"
