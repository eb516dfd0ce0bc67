// The report window's exports never land on a file of the program's own database: "Dışa Aktar" and
// the preview's PDF, given the database, its log or a link to either, show one refusal and leave
// the files as they were.
#include "GuiTestMain.h"
#include "ManualClock.h"
#include "SettledAccounts.h"
#include "TempDatabase.h"
#include "base/Clock.h"
#include "dbwidgets/FileDialog.h"
#include "dbwidgets/MessageBox.h"
#include "report/ReportPreview.h"
#include "report/TRapor.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <unistd.h>

namespace {

// Each data row gets a new database holding one settled account and a report window built on it.
// The test hashes the database and its log, gives the file dialog one of these or a link as its
// next answer, and clicks the export. It then compares the messages and the hashes with what was
// there before. The answer must be set before the click, since the export asks for it during the
// click.
const QDate Today(2027, 3, 20);

// A file that cannot be opened gives a short marker instead of a hash, so one deleted by an export
// also fails the comparison.
QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<yok>");
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestExportGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exportsRefuseTheDatabasesFiles_data();
    void exportsRefuseTheDatabasesFiles();

private:
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<TempDatabase> m_fixture;
    // Declared after the fixture, so that even without cleanup() the window is destroyed before
    // the database it was built on.
    std::unique_ptr<TRapor> m_rapor;
    std::unique_ptr<QTemporaryDir> m_elsewhere;
};

void TestExportGuard::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_clock = std::make_unique<ManualClock>(QDateTime(Today, QTime(14, 0)));
    Clock::setInstance(m_clock.get());
}

void TestExportGuard::init()
{
    MessageBox::shown().clear();
    MessageBox::setAutoAnswer(true);
    m_fixture = std::make_unique<TempDatabase>(false, Schema::Engine::SQLite);
    SettledAccounts::insert(m_fixture->db(), Today, 50000, 50000, 0, QStringLiteral("Şeyma"));
    m_rapor = std::make_unique<TRapor>(m_fixture->db());
    m_elsewhere = std::make_unique<QTemporaryDir>();
    // The window is never shown here, so its activation is sent by hand; sendEvent() returns only
    // after it is handled.
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_rapor.get(), &activation);
}

void TestExportGuard::cleanup()
{
    MessageBox::setAutoAnswer(false);
    m_rapor.reset();
    m_fixture.reset();
    // The empty answer is set and used up at once, so a target left by a test that stopped early
    // does not reach the next one.
    FileDialog::setNextAnswer(QString());
    FileDialog::saveFileName(nullptr, QString(), QString(), QString());
}

void TestExportGuard::exportsRefuseTheDatabasesFiles_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("how");
    for (const bool pdf : {false, true}) {
        for (const char* how : {"file", "log", "symlink", "hard link to log"})
            QTest::addRow("%s onto %s", pdf ? "PDF" : "CSV", how) << pdf << QString(how);
    }
}

void TestExportGuard::exportsRefuseTheDatabasesFiles()
{
    QFETCH(bool, pdf);
    QFETCH(QString, how);
    const QString db = m_fixture->path();
    const QString log = db + "-wal";
    // SQLite's write-ahead log must already be there: the rows below hash it or link to it.
    QVERIFY(QFile::exists(log));
    QString target = how == "file" ? db : log;
    if (how == "symlink") {
        target = QDir(m_elsewhere->path()).filePath("rapor.csv");
        // The link lies in another folder under a harmless name, so comparing path texts would not
        // find the database behind it.
        QVERIFY(QFile::link(db, target));
    } else if (how == "hard link to log") {
        target = QDir(m_elsewhere->path()).filePath("rapor.pdf");
        // A hard link is a second name for the same file, with no target path to resolve. link()
        // returns 0 on success and fails across file systems.
        QCOMPARE(::link(QFile::encodeName(log).constData(), QFile::encodeName(target).constData()), 0);
    }
    const QByteArray file = digest(db);
    const QByteArray logBefore = digest(log);

    FileDialog::setNextAnswer(target);
    if (pdf) {
        QTest::mouseClick(m_rapor->ToolButton1, Qt::LeftButton);
        ReportPreview* preview = m_rapor->preview();
        QVERIFY(preview);
        QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("PdfButton")), Qt::LeftButton);
        preview->close();
    } else {
        QTest::mouseClick(m_rapor->ToolButton5, Qt::LeftButton);
    }
    const QStringList shown = MessageBox::shown();
    // Exactly one message: the refusal, with no report of success after it.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(QStringLiteral("veritabanının")) && shown[0].contains(QStringLiteral("yazılmaz")),
             qPrintable(shown[0]));
    QCOMPARE(digest(db), file);
    QCOMPARE(digest(log), logBefore);
    QCOMPARE(SettledAccounts::count(m_fixture->db()), 1);
}

KORVELANT_GUI_TEST_MAIN(TestExportGuard)
#include "TestExportGuard.moc"
