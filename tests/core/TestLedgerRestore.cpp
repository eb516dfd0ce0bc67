// A restore leaves in the restored database's ledger an entry naming the backup, the file it replaced
// and that file's head, in one transaction with the journal's record; the chain verifies clean after
// it, and the replaced file keeps its own chain unchanged.
#include "DbToolRun.h"
#include "ExternalTool.h"
#include "TempDatabase.h"

#include "takings/DeletionJournal.h"
#include "takings/Ledger.h"
#include "upkeep/DatabaseBackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

namespace {

struct LastEntries
{
    QStringList tablo;
    QList<qint64> anahtar;
    QStringList kayit;
};

// The newest entries of a file's ledger, newest first, read on a connection of its own.
LastEntries lastEntries(const QString& path, int count)
{
    LastEntries result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "last-entries");
        db.setDatabaseName(path);
        if (!db.open())
            throw KorvelantError(db.lastError().text());
        QSqlQuery query(db);
        query.prepare(
            "select \"Tablo\", \"Anahtar\", \"Kayit\" from \"Defter\" order by \"Sira\" desc limit ?");
        query.addBindValue(count);
        if (!query.exec())
            throw KorvelantError(query.lastError().text());
        while (query.next()) {
            result.tablo << query.value(0).toString();
            result.anahtar << query.value(1).toLongLong();
            result.kayit << query.value(2).toString();
        }
    }
    QSqlDatabase::removeDatabase("last-entries");
    return result;
}

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

qint64 settle(TempDatabase& temp, const QString& user, qint64 fee)
{
    return temp.insert(Schema::Rapor::Table, {{Schema::Rapor::Tarih, QStringLiteral("2026-03-20")},
                                              {Schema::Rapor::Kullanici, user},
                                              {Schema::Rapor::Ucret, fee}});
}

QString sqliteRun(const QString& path, const QString& script)
{
    const ExternalTool::Result result = ExternalTool::run(QStringLiteral("sqlite3"), {path}, script.toUtf8());
    if (!result.started)
        qFatal("sqlite3 is missing");
    return QString::fromUtf8(result.out + result.err).trimmed();
}

} // namespace

class TestLedgerRestore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void restoreIsChainedWithTheReplacedHead();
    void restoreWhoseEntryCannotBeChainedLeavesTheFile();
};

void TestLedgerRestore::restoreIsChainedWithTheReplacedHead()
{
    TempDatabase temp(false, Schema::Engine::SQLite);
    settle(temp, QStringLiteral("Ayşe"), 150000);
    const QString backup = DatabaseBackup::makeDaily(temp.path(), QDate(2026, 3, 21));
    settle(temp, QStringLiteral("Can"), 100000);
    settle(temp, QStringLiteral("Deniz"), 50000);
    const Ledger::Head replaced = Ledger::head(temp.db().connection());
    temp.closeConnection();
    const QByteArray replacedBytes = fileDigest(temp.path());
    QString out;
    QCOMPARE(runDbTool({"verify", temp.path()}, &out), 0);
    const QString replacedVerdict = out;

    QString err;
    QCOMPARE(runDbTool({"restore", backup, temp.path()}, &out, &err), 0);
    const QString kept = out.section(QStringLiteral("Değiştirilen dosya saklandı: "), 1).section('\n', 0, 0);
    QVERIFY2(QFile::exists(kept), qPrintable(out));

    // The journal's record, then the entry about the restore keyed by it, naming both files and the
    // head the replaced file's ledger had.
    const LastEntries last = lastEntries(temp.path(), 2);
    QCOMPARE(last.tablo, (QStringList{Ledger::restoreTable(), Schema::Gunluk::Table}));
    QCOMPARE(last.anahtar.at(0), last.anahtar.at(1));
    QCOMPARE(last.kayit.at(0),
             QStringLiteral("{\"Yedek\":\"%1\",\"Degistirilen\":\"%2\",\"Sira\":%3,\"Ozet\":\"%4\","
                            "\"Toplam\":%5}")
                 .arg(backup, kept)
                 .arg(replaced.sira)
                 .arg(replaced.ozet)
                 .arg(replaced.toplam));
    QCOMPARE(replaced.toplam, qint64(300000));
    QCOMPARE(runDbTool({"verify", temp.path()}, &out), 0);
    QVERIFY2(out.startsWith(QStringLiteral("Defter sağlam: ")), qPrintable(out));
    // The grand total is the backup's: the restore itself adds nothing to it.
    Database restored(temp.path());
    QCOMPARE(Ledger::head(restored.connection()).toplam, qint64(150000));

    // The replaced file is kept as it was, its chain whole.
    QCOMPARE(fileDigest(kept), replacedBytes);
    QCOMPARE(runDbTool({"verify", kept}, &out), 0);
    QCOMPARE(out, replacedVerdict);
}

// A ledger that refuses the restore's entry (a trigger planted for it) keeps the journal's record
// out too, as one transaction; the tool's restore is then refused and the file it would have
// replaced is back in its place, as it was.
void TestLedgerRestore::restoreWhoseEntryCannotBeChainedLeavesTheFile()
{
    const QString refuse =
        QStringLiteral("create trigger fault before insert on \"Defter\" when new.\"Tablo\" ="
                       " 'Geri yükleme' begin select raise(abort, 'engellendi'); end");
    TempDatabase temp(false, Schema::Engine::SQLite);
    settle(temp, QStringLiteral("Ayşe"), 150000);
    const QString backup = DatabaseBackup::makeDaily(temp.path(), QDate(2026, 3, 21));
    {
        TempDatabase alone(false, Schema::Engine::SQLite);
        alone.exec(refuse);
        const Ledger::Head before = Ledger::head(alone.db().connection());
        QVERIFY_THROWS_EXCEPTION(KorvelantError,
                                 DeletionJournal::recordRestore(alone.db(), backup, temp.path(), {}, before));
        QCOMPARE(alone.count(Schema::Gunluk::Table), 0);
        QCOMPARE(Ledger::head(alone.db().connection()).ozet, before.ozet);
    }

    QCOMPARE(sqliteRun(backup, refuse + QLatin1Char(';')), QString());
    temp.closeConnection();
    const QByteArray before = fileDigest(temp.path());
    QString out;
    QString err;
    QCOMPARE(runDbTool({"restore", backup, temp.path()}, &out, &err), 1);
    QVERIFY2(err.contains(QStringLiteral("engellendi")), qPrintable(err));
    QCOMPARE(fileDigest(temp.path()), before);
    QCOMPARE(QDir(temp.folder()).entryList({"*-eski-*"}), QStringList());
}

QTEST_GUILESS_MAIN(TestLedgerRestore)
#include "TestLedgerRestore.moc"
