#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "file_svrconn_manager.h"
#include "ftptestserver.h"
#include "i_file_session.h"
#include "testmain.h"

using TestSupport::FtpTestServer;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

QStringList names(const std::vector<std::string>& list)
{
    QStringList out;
    for (const std::string& name : list)
        out << QString::fromStdString(name);
    out.sort();
    return out;
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

// The file server client on its own, both back ends through the same rows:
// a directory (a mounted share) and FTP against a real server.
class tst_FileServer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FtpTestServer> m_ftp;
    QString m_backend; // of the current row
    QString serverRoot() const
    {
        return m_backend == "ftp" ? m_ftp->root() + "/base" : m_dir.filePath("share");
    }
    QString onServer(const QString& relative) const { return serverRoot() + "/" + relative; }
    QString local(const QString& relative) const { return m_dir.filePath("local/" + relative); }
    I_file_session* session(const QString& url = {})
    {
        qputenv("TALMER_FILE_SERVER", (url.isEmpty() ? (m_backend == "ftp" ? m_ftp->url("/base") : serverRoot())
                                                     : url).toUtf8());
        return file_svrconn_manager::instance()->get_file_session();
    }
    void backends();

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void noServerNoSession();
    void uploadDownloadOverwrite_data() { backends(); }
    void uploadDownloadOverwrite();
    void listings_data() { backends(); }
    void listings();
    void removeAndRename_data() { backends(); }
    void removeAndRename();
    void missingFileKeepsTheLocalCopy_data() { backends(); }
    void missingFileKeepsTheLocalCopy();
    void pathsLeavingTheBaseAreRefused_data() { backends(); }
    void pathsLeavingTheBaseAreRefused();
    void blockingEntryFailsThatUploadOnly_data() { backends(); }
    void blockingEntryFailsThatUploadOnly();
    void serverDown();
    void noPermission();
    void wrongPassword();
};

void tst_FileServer::backends()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("directory") << "directory";
    QTest::newRow("ftp") << "ftp";
}

void tst_FileServer::initTestCase()
{
    m_ftp = std::make_unique<FtpTestServer>(m_dir.filePath("ftp"));
    TALMER_START_FTP(*m_ftp);
}

void tst_FileServer::init()
{
    m_backend = QTest::currentDataTag() ? QString::fromUtf8(QTest::currentDataTag()) : QString("ftp");
    QDir(serverRoot()).removeRecursively();
    QDir(m_dir.filePath("local")).removeRecursively();
    QVERIFY(QDir().mkpath(serverRoot()));
    QVERIFY(QDir().mkpath(m_dir.filePath("local")));
}

void tst_FileServer::cleanup()
{
    if (!m_ftp->isRunning())
        QVERIFY(m_ftp->start());
    qunsetenv("TALMER_FILE_SERVER");
}

void tst_FileServer::noServerNoSession()
{
    // Guards against a workstation without a configured server getting a session that writes somewhere.
    qunsetenv("TALMER_FILE_SERVER");
    QVERIFY(!file_svrconn_manager::instance()->get_file_session());
    qputenv("TALMER_FILE_SERVER", "");
    QVERIFY(!file_svrconn_manager::instance()->get_file_session());
}

void tst_FileServer::uploadDownloadOverwrite()
{
    // Guards against uploads not arriving, overwrites keeping the old content, and names mangled on the way.
    I_file_session* s = session();
    QVERIFY(s);
    const QString name = QString::fromUtf8("pic/应用 一/北京 站/0.xrg");
    QVERIFY(writeFile(local("a.xrg"), "first"));
    QCOMPARE(s->UploadFile(utf8(name).constData(), utf8(local("a.xrg")).constData(), 1, 10000), 0);
    QCOMPARE(readFile(onServer(name)), QByteArray("first"));
    QVERIFY(writeFile(local("a.xrg"), "second, longer than the first"));
    QCOMPARE(s->UploadFile(utf8(name).constData(), utf8(local("a.xrg")).constData(), 1, 10000), 0);
    QCOMPARE(readFile(onServer(name)), QByteArray("second, longer than the first"));

    QVERIFY(writeFile(local("b.xrg"), "an older local copy that is longer"));
    QCOMPARE(s->DownloadFile(utf8(name).constData(), utf8(local("b.xrg")).constData(), 1, 10000), 0);
    QCOMPARE(readFile(local("b.xrg")), QByteArray("second, longer than the first"));
    QVERIFY(writeFile(onServer("empty.txt"), ""));
    QCOMPARE(s->DownloadFile("empty.txt", utf8(local("b.xrg")).constData(), 1, 10000), 0);
    QCOMPARE(readFile(local("b.xrg")), QByteArray());
    QCOMPARE(QDir(local("")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.xrg", "b.xrg"}));
}

void tst_FileServer::listings()
{
    // Guards against listings mixing files and folders, showing uploads in progress, or inventing a missing folder.
    I_file_session* s = session();
    for (const QString f : {"d/one.xrg", "d/two words.brg", "d/sub/x", "d/other/y", "d/.one.xrg.part-1f"})
        QVERIFY(writeFile(onServer(f), "x"));
    QVERIFY(writeFile(onServer(QString::fromUtf8("d/名字.svg")), "x"));
    std::vector<std::string> files, folders, none;
    QVERIFY(s->ListServerFiles(files, "d", 10000) >= 0);
    QCOMPARE(names(files), (QStringList{"one.xrg", "two words.brg", QString::fromUtf8("名字.svg")}));
    QVERIFY(s->ListServerDirectories(folders, "d", 10000) >= 0);
    QCOMPARE(names(folders), (QStringList{"other", "sub"}));
    QVERIFY(s->ListServerFiles(none, "missing", 10000) < 0);
    QVERIFY(none.empty());
}

void tst_FileServer::removeAndRename()
{
    // Guards against removals that stop halfway or report success for nothing, and renames that lose files.
    I_file_session* s = session();
    for (const QString f : {"pic/A/P/0.xrg", "pic/A/P/sub/deep/1.fg", "pic/A/Q/0.xrg"})
        QVERIFY(writeFile(onServer(f), f.toUtf8()));
    QCOMPARE(s->RemoveServerFile("pic/A/Q/0.xrg"), 0);
    QVERIFY(!QFile::exists(onServer("pic/A/Q/0.xrg")));
    QVERIFY(s->RemoveServerFile("pic/A/Q/0.xrg") < 0);
    QCOMPARE(s->RenameServerFile("pic/A/P", "pic/A/R"), 0);
    QCOMPARE(readFile(onServer("pic/A/R/sub/deep/1.fg")), QByteArray("pic/A/P/sub/deep/1.fg"));
    QVERIFY(!QFile::exists(onServer("pic/A/P")));
    QVERIFY(s->RenameServerFile("pic/A/missing", "pic/A/S") < 0);
    QVERIFY(!QFile::exists(onServer("pic/A/S")));
    QCOMPARE(s->RemoveServerDirectory("pic/A/R"), 0);
    QVERIFY(!QFile::exists(onServer("pic/A/R")));
    QVERIFY(QFile::exists(onServer("pic/A/Q")));
}

void tst_FileServer::missingFileKeepsTheLocalCopy()
{
    // Guards against a failed download wiping or truncating the local copy, or leaving a temporary file beside it.
    I_file_session* s = session();
    QVERIFY(writeFile(local("keep.xrg"), "mine"));
    QVERIFY(s->DownloadFile("pic/none.xrg", utf8(local("keep.xrg")).constData(), 1, 10000) < 0);
    QVERIFY(s->DownloadFile("pic/none.xrg", utf8(local("new.xrg")).constData(), 1, 10000) < 0);
    QCOMPARE(readFile(local("keep.xrg")), QByteArray("mine"));
    QCOMPARE(QDir(local("")).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xrg"});
    QVERIFY(s->UploadFile("pic/x.xrg", utf8(local("none.xrg")).constData(), 1, 10000) < 0);
    QVERIFY(!QFile::exists(onServer("pic/x.xrg")));
}

void tst_FileServer::pathsLeavingTheBaseAreRefused()
{
    // Guards against a server path with ".." reading or writing beside the server's base.
    I_file_session* s = session();
    QVERIFY(writeFile(local("a.txt"), "a"));
    QVERIFY(writeFile(serverRoot() + "/../beside.txt", "beside"));
    QVERIFY(s->UploadFile("../beside.txt", utf8(local("a.txt")).constData(), 1, 10000) < 0);
    QVERIFY(s->UploadFile("pic/../../beside.txt", utf8(local("a.txt")).constData(), 1, 10000) < 0);
    QCOMPARE(readFile(serverRoot() + "/../beside.txt"), QByteArray("beside"));
    QVERIFY(s->DownloadFile("../beside.txt", utf8(local("got.txt")).constData(), 1, 10000) < 0);
    QVERIFY(!QFile::exists(local("got.txt")));
    QVERIFY(s->RemoveServerFile("../beside.txt") < 0);
    QVERIFY(QFile::exists(serverRoot() + "/../beside.txt"));
}

void tst_FileServer::blockingEntryFailsThatUploadOnly()
{
    // Guards against an upload onto a folder of the same name being reported as stored, or removing the folder.
    I_file_session* s = session();
    QVERIFY(writeFile(onServer("pic/3.brg/inside.txt"), "kept"));
    QVERIFY(writeFile(local("3.brg"), "drawing"));
    QVERIFY(s->UploadFile("pic/3.brg", utf8(local("3.brg")).constData(), 1, 10000) < 0);
    QCOMPARE(readFile(onServer("pic/3.brg/inside.txt")), QByteArray("kept"));
    QCOMPARE(s->UploadFile("pic/4.brg", utf8(local("3.brg")).constData(), 1, 10000), 0);
}

void tst_FileServer::serverDown()
{
    // Guards against a stopped FTP server reported as success or damaging the local copy; the session recovers.
    m_backend = "ftp";
    I_file_session* s = session();
    QVERIFY(writeFile(local("mine.xrg"), "mine"));
    m_ftp->stop();
    std::vector<std::string> list;
    QVERIFY(s->DownloadFile("a.xrg", utf8(local("mine.xrg")).constData(), 1, 10000) < 0);
    QVERIFY(s->UploadFile("a.xrg", utf8(local("mine.xrg")).constData(), 1, 10000) < 0);
    QVERIFY(s->ListServerFiles(list, "", 10000) < 0);
    QVERIFY(s->RemoveServerFile("a.xrg") < 0);
    QVERIFY(s->RenameServerFile("a.xrg", "b.xrg") < 0);
    QVERIFY(s->RemoveServerDirectory("pic") < 0);
    QCOMPARE(readFile(local("mine.xrg")), QByteArray("mine"));
    QVERIFY(m_ftp->start());
    QCOMPARE(s->UploadFile("a.xrg", utf8(local("mine.xrg")).constData(), 1, 10000), 0);
    QCOMPARE(readFile(onServer("a.xrg")), QByteArray("mine"));
}

void tst_FileServer::noPermission()
{
    // Guards against writes a read-only server refuses being reported as done.
    m_backend = "ftp";
    FtpTestServer readOnly(m_dir.filePath("readonly"));
    readOnly.setReadOnly(true);
    TALMER_START_FTP(readOnly);
    QVERIFY(writeFile(readOnly.root() + "/pic/a.xrg", "server"));
    QVERIFY(writeFile(local("a.xrg"), "mine"));
    I_file_session* s = session(readOnly.url("/"));
    QVERIFY(s->UploadFile("pic/a.xrg", utf8(local("a.xrg")).constData(), 1, 10000) < 0);
    QVERIFY(s->RemoveServerFile("pic/a.xrg") < 0);
    QVERIFY(s->RenameServerFile("pic/a.xrg", "pic/b.xrg") < 0);
    QVERIFY(s->RemoveServerDirectory("pic") < 0);
    QCOMPARE(readFile(readOnly.root() + "/pic/a.xrg"), QByteArray("server"));
    QCOMPARE(QDir(readOnly.root() + "/pic").entryList(QDir::Files | QDir::Hidden), QStringList{"a.xrg"});
    QCOMPARE(s->DownloadFile("pic/a.xrg", utf8(local("a.xrg")).constData(), 1, 10000), 0); // reading still works
    QCOMPARE(readFile(local("a.xrg")), QByteArray("server"));
}

void tst_FileServer::wrongPassword()
{
    // Guards against a refused log-in reported as a transfer that worked.
    m_backend = "ftp";
    FtpTestServer guarded(m_dir.filePath("guarded"));
    guarded.setUser("talmer", "right");
    TALMER_START_FTP(guarded);
    QVERIFY(writeFile(guarded.root() + "/a.xrg", "server"));
    QVERIFY(writeFile(local("a.xrg"), "mine"));
    const QString wrong = QString("ftp://talmer:wrong@127.0.0.1:%1/").arg(guarded.port());
    I_file_session* s = session(wrong);
    QVERIFY(s->DownloadFile("a.xrg", utf8(local("a.xrg")).constData(), 1, 10000) < 0);
    QVERIFY(s->UploadFile("b.xrg", utf8(local("a.xrg")).constData(), 1, 10000) < 0);
    QCOMPARE(readFile(local("a.xrg")), QByteArray("mine"));
    QVERIFY(!QFile::exists(guarded.root() + "/b.xrg"));
    const QString right = QString("ftp://talmer:right@127.0.0.1:%1/").arg(guarded.port());
    QCOMPARE(session(right)->DownloadFile("a.xrg", utf8(local("a.xrg")).constData(), 1, 10000), 0);
}

TALMER_TEST_MAIN(tst_FileServer)
#include "tst_fileserver.moc"
