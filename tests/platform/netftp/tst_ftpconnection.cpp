#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "ftpconnection.h"
#include "ftptestserver.h"
#include "testmain.h"

using FtpCore::FtpConnection;
using FtpCore::FtpEntry;
using TestSupport::FtpTestServer;
using TestSupport::readFile;
using TestSupport::writeFile;

// The FTP core the file server client and the workstation push share.
class tst_FtpConnection : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FtpTestServer> m_server;
    FtpConnection m_ftp;
    QString onServer(const QString& path) const { return m_server->root() + path; }
    int upload(const QString& path, const QByteArray& data)
    {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        return m_ftp.Upload(path, &buffer, 10000);
    }
    QByteArray download(const QString& path, int& result)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        result = m_ftp.Download(path, &buffer, 10000);
        return buffer.data();
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void temporaryNames_data();
    void temporaryNames();
    void unsafeNames_data();
    void unsafeNames();
    void listingLines_data();
    void listingLines();
    void transfersAndListings();
    void removeAndRename();
    void folderRemovedByAnotherWorkstation();
    void logIns();
    void cutOffUploadLeavesNothing();
    void cutOffDownloadFails();
    void sinkThatCannotWrite();
};

void tst_FtpConnection::initTestCase()
{
    m_server = std::make_unique<FtpTestServer>(m_dir.filePath("ftp"));
    TALMER_START_FTP(*m_server);
}

void tst_FtpConnection::init()
{
    QDir(m_server->root()).removeRecursively();
    QVERIFY(QDir().mkpath(m_server->root()));
    m_ftp.SetServer(m_server->url());
}

void tst_FtpConnection::cleanup()
{
    if (!m_server->isRunning())
        QVERIFY(m_server->start());
}

void tst_FtpConnection::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporary");
    QTest::newRow("an upload's temporary") << ".0.xrg.part-1a2b" << true;
    QTest::newRow("plain file") << "0.xrg" << false;
    QTest::newRow("hidden file") << ".hidden" << false;
    QTest::newRow("part without the dot") << "0.xrg.part-1" << false;
}

void tst_FtpConnection::temporaryNames()
{
    // Guards against listings showing half uploads, or hiding real files that look alike.
    QFETCH(QString, name);
    QFETCH(bool, temporary);
    QCOMPARE(FtpConnection::IsTemporaryName(name), temporary);
}

void tst_FtpConnection::unsafeNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("relative") << "victim.txt";
    QTest::newRow("command smuggled after CR LF") << "/a\r\nDELE /victim.txt";
    QTest::newRow("line feed") << "/a\nDELE /victim.txt";
    QTest::newRow("delete character") << QString("/a") + QChar(0x7f);
    QTest::newRow("dot-dot") << "/base/../victim.txt";
    QTest::newRow("dot") << "/./victim.txt";
}

void tst_FtpConnection::unsafeNames()
{
    // Guards against names that smuggle FTP commands or climb out of the directory they name.
    QFETCH(QString, path);
    QVERIFY(writeFile(onServer("/victim.txt"), "victim"));
    QList<FtpEntry> entries;
    int result = 0;
    QCOMPARE(upload(path, "x"), FtpConnection::kBadName);
    download(path, result);
    QCOMPARE(result, FtpConnection::kBadName);
    QCOMPARE(m_ftp.List(path, entries, 10000), FtpConnection::kBadName);
    QCOMPARE(m_ftp.RemoveFile(path, 10000), FtpConnection::kBadName);
    QCOMPARE(m_ftp.Rename(path, "/renamed", 10000), FtpConnection::kBadName);
    QCOMPARE(m_ftp.Rename("/victim.txt", path, 10000), FtpConnection::kBadName);
    QCOMPARE(m_ftp.RemoveDirectory(path, 10000), FtpConnection::kBadName);
    QCOMPARE(readFile(onServer("/victim.txt")), QByteArray("victim"));
}

void tst_FtpConnection::listingLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDirectory");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");
    const QDateTime at(QDate(2026, 3, 1), QTime(10, 0, 7), Qt::UTC);
    QTest::newRow("file") << QByteArray("type=file;size=9;modify=20260301100007;perm=r; 2.brg\r") << true << "2.brg"
                          << false << qint64(9) << at;
    QTest::newRow("facts in other case and order") << QByteArray("Modify=20260301100007.123;Size=9;Type=File; 2.brg")
                                                   << true << "2.brg" << false << qint64(9) << at;
    QTest::newRow("folder") << QByteArray("type=dir;modify=20260301100007; 北京 站") << true
                            << QString::fromUtf8("北京 站") << true << qint64(-1) << at;
    QTest::newRow("name with a blank and a semicolon") << QByteArray("type=file;size=1; a; b.xrg") << true << "a; b.xrg"
                                                       << false << qint64(1) << QDateTime();
    QTest::newRow("no time, bad size") << QByteArray("type=file;size=x; 0.fg") << true << "0.fg" << false
                                       << qint64(-1) << QDateTime();
    QTest::newRow("impossible time") << QByteArray("type=file;modify=20261399250000; 0.fg") << true << "0.fg"
                                     << false << qint64(-1) << QDateTime();
    QTest::newRow("current folder") << QByteArray("type=cdir;modify=20260301100007; .") << false << "" << false
                                    << qint64(-1) << QDateTime();
    QTest::newRow("parent folder") << QByteArray("type=pdir; ..") << false << "" << false << qint64(-1) << QDateTime();
    QTest::newRow("link") << QByteArray("type=OS.unix=slink:/etc; x") << false << "" << false << qint64(-1)
                          << QDateTime();
    QTest::newRow("no facts") << QByteArray("2.brg") << false << "" << false << qint64(-1) << QDateTime();
    QTest::newRow("no name") << QByteArray("type=file;size=1; ") << false << "" << false << qint64(-1) << QDateTime();
}

void tst_FtpConnection::listingLines()
{
    // Guards against listing lines misread: times in local time, "." and ".." or links taken for files.
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    FtpEntry entry;
    QCOMPARE(FtpConnection::ParseListingLine(line, entry), accepted);
    if (!accepted)
        return;
    QTEST(entry.name, "name");
    QTEST(entry.isDirectory, "isDirectory");
    QTEST(entry.size, "size");
    QTEST(entry.modified, "modified");
    if (entry.modified.isValid())
        QCOMPARE(entry.modified.timeSpec(), Qt::UTC);
}

void tst_FtpConnection::transfersAndListings()
{
    // Guards against uploads not making their folders, names mangled, and listings mixing files and folders.
    const QString name = QString::fromUtf8("/应用 一/北京 站/0.xrg");
    QCOMPARE(upload(name, "drawing"), 0);
    QCOMPARE(readFile(onServer(name)), QByteArray("drawing"));
    QCOMPARE(upload(name, "a longer drawing"), 0); // replaces
    int result = -1;
    QCOMPARE(download(name, result), QByteArray("a longer drawing"));
    QCOMPARE(result, 0);
    download("/none.xrg", result);
    QVERIFY(result < 0);
    QVERIFY(!m_ftp.LastError().isEmpty());

    QVERIFY(writeFile(onServer(QString::fromUtf8("/应用 一/北京 站/sub/x")), "x"));
    QList<FtpEntry> entries;
    QCOMPARE(m_ftp.List(QString::fromUtf8("/应用 一/北京 站"), entries, 10000), 0);
    QCOMPARE(entries.size(), 2);
    for (const FtpEntry& e : std::as_const(entries))
        QCOMPARE(e.isDirectory, e.name == "sub");
    entries.clear();
    QVERIFY(m_ftp.List("/missing", entries, 10000) < 0);
    QVERIFY(entries.isEmpty());
}

void tst_FtpConnection::removeAndRename()
{
    // Guards against recursive removals that stop halfway and renames reported for missing files.
    for (const QString f : {"/d/a", "/d/sub/b", "/d/sub/deeper/c", "/keep/k"})
        QVERIFY(writeFile(onServer(f), "x"));
    QCOMPARE(m_ftp.Rename("/d/a", "/d/a2", 10000), 0);
    QVERIFY(QFile::exists(onServer("/d/a2")));
    QVERIFY(m_ftp.Rename("/d/none", "/d/other", 10000) < 0);
    QVERIFY(m_ftp.RemoveFile("/d/none", 10000) < 0);
    QCOMPARE(m_ftp.RemoveFile("/d/a2", 10000), 0);
    QCOMPARE(m_ftp.RemoveDirectory("/d", 10000), 0);
    QVERIFY(!QFile::exists(onServer("/d")));
    QVERIFY(QFile::exists(onServer("/keep/k")));
    QVERIFY(m_ftp.RemoveDirectory("/d", 10000) < 0);
}

void tst_FtpConnection::folderRemovedByAnotherWorkstation()
{
    // Guards against uploads failing into a folder that someone else removed since this connection last used it.
    QCOMPARE(upload("/pic/A/P/0.xrg", "first"), 0);
    QVERIFY(QDir(onServer("/pic/A")).removeRecursively());
    QCOMPARE(upload("/pic/A/P/1.xrg", "second"), 0);
    QCOMPARE(readFile(onServer("/pic/A/P/1.xrg")), QByteArray("second"));
    QCOMPARE(QDir(onServer("/pic/A/P")).entryList(QDir::Files | QDir::Hidden), QStringList{"1.xrg"});
}

void tst_FtpConnection::logIns()
{
    // Guards against a refused log-in or a stopped server reported as a working connection.
    QCOMPARE(m_ftp.Login(10000), 0);
    FtpTestServer guarded(m_dir.filePath("guarded"));
    guarded.setUser("talmer", "right");
    TALMER_START_FTP(guarded);
    FtpConnection other;
    other.SetServer(QString("ftp://talmer:wrong@127.0.0.1:%1/").arg(guarded.port()));
    QVERIFY(other.Login(10000) < 0);
    QVERIFY(!other.LastError().isEmpty());
    other.SetServer(QString("ftp://talmer:right@127.0.0.1:%1/").arg(guarded.port()));
    QCOMPARE(other.Login(10000), 0);
    guarded.stop();
    QVERIFY(other.Login(10000) < 0);
    // A name mapped by CONNECT_TO reaches the server behind it.
    other.SetServer("ftp://ws7", {QString("ws7:21:127.0.0.1:%1").arg(m_server->port())});
    QCOMPARE(other.Login(10000), 0);
}

void tst_FtpConnection::cutOffUploadLeavesNothing()
{
    // Guards against an upload cut off midway replacing the server file or leaving its temporary behind.
    QVERIFY(writeFile(onServer("/p/big.brg"), "the old, whole file"));
    QVERIFY(m_server->armFault("drop STOR 65536"));
    QVERIFY(upload("/p/big.brg", QByteArray(1024 * 1024, 'n')) < 0);
    QVERIFY(!m_server->faultPending());
    QCOMPARE(readFile(onServer("/p/big.brg")), QByteArray("the old, whole file"));
    QCOMPARE(QDir(onServer("/p")).entryList(QDir::Files | QDir::Hidden), QStringList{"big.brg"});
    QVERIFY(m_server->armFault("refuse STOR"));
    QVERIFY(upload("/p/big.brg", "refused") < 0);
    QCOMPARE(readFile(onServer("/p/big.brg")), QByteArray("the old, whole file"));
}

void tst_FtpConnection::cutOffDownloadFails()
{
    // Guards against a download cut off midway reported as complete.
    QVERIFY(writeFile(onServer("/p/big.brg"), QByteArray(1024 * 1024, 'n')));
    QVERIFY(m_server->armFault("drop RETR 65536"));
    int result = 0;
    const QByteArray got = download("/p/big.brg", result);
    QVERIFY(result < 0);
    QVERIFY(!m_server->faultPending());
    QVERIFY(got.size() < 1024 * 1024);
    QVERIFY(m_server->armFault("refuse RETR"));
    download("/p/big.brg", result);
    QVERIFY(result < 0);
    QCOMPARE(download("/p/big.brg", result).size(), 1024 * 1024); // the connection goes on
    QCOMPARE(result, 0);
}

void tst_FtpConnection::sinkThatCannotWrite()
{
    // Guards against a local write failure (full disk) taken for a complete download.
    QVERIFY(writeFile(onServer("/a.txt"), "data"));
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QCOMPARE(m_ftp.Download("/a.txt", &readOnly, 10000), FtpConnection::kLocalFile);
}

TALMER_TEST_MAIN(tst_FtpConnection)
#include "tst_ftpconnection.moc"
