// The command-line tool, run as a user runs it: a sample site made once, then
// every subcommand against it, and the command lines it must refuse.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>

#include "deploytree.h"
#include "mdataset.h"
#include "msqldataagent.h"
#include "testdatabase.h"
#include "testmain.h"
#include "toolrun.h"

namespace {

using Run = TestSupport::ToolRun;

QByteArray digest(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The first process whose parent is pid; 0 when there is none.
qint64 childOf(qint64 pid)
{
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == pid)
            return entry.toLongLong();
    }
    return 0;
}

// Running: there, and not a zombie nobody reaped.
bool isRunning(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

bool age(const QString& path, qint64 seconds)
{
    const time_t then = time(nullptr) - time_t(seconds);
    const timeval times[2] = {{then, 0}, {then, 0}};
    return utimes(QFile::encodeName(path).constData(), times) == 0;
}

// A PostgreSQL server of its own that asks for passwords (the shared test
// server trusts everyone), stopped when this goes. ok() is false where
// PostgreSQL is not installed.
class PasswordServer
{
public:
    explicit PasswordServer(const QString& password)
    {
        QStringList bins = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (bins.isEmpty() || !m_dir.isValid())
            return;
        m_bin = "/usr/lib/postgresql/" + bins.last() + "/bin/";
        QFile pw(m_dir.filePath("pw"));
        if (!pw.open(QIODevice::WriteOnly) || pw.write(password.toUtf8() + "\n") <= 0)
            return;
        pw.close();
        if (getuid() == 0 && QProcess::execute("chown", {"-R", "postgres:", m_dir.path()}) != 0)
            return;
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
        probe.close();
        m_ok = asOwner("initdb", {"-D", m_dir.filePath("db"), "-U", "postgres", "--auth=scram-sha-256",
                                  "--pwfile=" + pw.fileName(), "--no-sync", "-E", "UTF8", "--locale=C.UTF-8"})
            && asOwner("pg_ctl", {"-D", m_dir.filePath("db"), "-w", "-l", m_dir.filePath("log"), "-o",
                                  QString("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off")
                                      .arg(m_port)
                                      .arg(m_dir.path()),
                                  "start"});
    }
    ~PasswordServer()
    {
        if (m_ok)
            asOwner("pg_ctl", {"-D", m_dir.filePath("db"), "-m", "immediate", "-w", "stop"});
    }
    bool ok() const { return m_ok; }
    QString url() const { return QString("postgresql://postgres@127.0.0.1:%1/postgres").arg(m_port); }

private:
    bool asOwner(const QString& program, const QStringList& arguments) const
    {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (getuid() == 0)
            process.start("runuser", QStringList{"-u", "postgres", "--", m_bin + program} + arguments);
        else
            process.start(m_bin + program, arguments);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_ok = false;
};

} // namespace

class tst_TalmerCtl : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_site;
    QString m_database; // the PostgreSQL URL on that backend, else empty
    TestSupport::TestDatabase m_db;
    QMap<QString, QString> m_passwords;

    Run run(const QStringList& arguments, const QByteArray& input = QByteArray()) const
    {
        return TestSupport::runTalmerctl(arguments, m_dir.path(), input);
    }
    Run onSite(const QStringList& arguments, const QByteArray& input = QByteArray()) const
    {
        return run(QStringList{"--site", m_site} + arguments, input);
    }
    QString deployed(const QString& relative) const { return m_site + "/deployment/" + relative; }
    QStringList leftovers() const
    {
        return QDir(m_dir.path()).entryList({"*partial*"}, QDir::AllEntries | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        // Nothing of the developer's environment may reach the tool.
        for (const QByteArray& name : TestSupport::DeployTree::configurationVariables())
            qunsetenv(name.constData());
        QVERIFY(QFileInfo(qEnvironmentVariable("TALMERCTL")).isExecutable());
        QStringList init{"site", "init", "site", "--sample", "--json"};
        if (TestSupport::TestDatabase::isPostgres()) {
            m_database = m_db.create(QString());
            if (m_database.isEmpty() && m_db.packageMissing())
                QSKIP(qPrintable(m_db.failure()));
            QVERIFY2(!m_database.isEmpty(), qPrintable(m_db.failure()));
            init << "--db" << m_database;
        }
        const Run made = run(init);
        QVERIFY2(made.status == 0, qPrintable(made.err));
        m_site = m_dir.filePath("site");
        const QJsonObject result = made.json().toObject();
        QCOMPARE(result["environment"]["TALMER_DEPLOY_DIR"].toString(), m_site + "/deployment");
        for (const QJsonValue& user : result["users"].toArray())
            m_passwords[user["name"].toString()] = user["password"].toString();
        QCOMPARE(m_passwords.keys(), QStringList({"admin", "operator"}));
        QVERIFY(QFileInfo(m_site + "/site.env").isFile());
        QVERIFY(leftovers().isEmpty());
    }

    void treeWalksDownToVersions()
    {
        // Guards against a level of the tree listing the wrong children.
        Run r = onSite({"tree"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith("SCADA  数据采集与监控\nDMS  配电管理\nPAS  高级应用\n"));
        r = onSite({"tree", "SCADA"});
        QCOMPARE(r.out, QString("station  2\nfeeder  9\noverview  8\n"));
        r = onSite({"tree", "SCADA", "station"});
        QVERIFY(r.out.contains("北京变电站\n") && r.out.contains("Riverside 110kV\n"));
        r = onSite({"tree", "SCADA", "station", "长沙变电站", "--json"});
        QCOMPARE(r.json().toArray().size(), 3);
        QVERIFY(onSite({"tree", "--help"}).out.startsWith("Usage: talmerctl tree [options]"));
        r = onSite({"tree", "SCADA", "nothing"});
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err, QString("talmerctl: no picture type 'nothing'\n"));
    }

    void searchUsesPinyinAndTheUsersRights()
    {
        // Guards against initials that ignore the site's Pinyin words, and a
        // search that shows an operator what he may not see.
        QCOMPARE(onSite({"search", "bj"}).out, QString("北京变电站\n"));
        QCOMPARE(onSite({"search", "CS"}).out, QString("长沙变电站\n"));
        const Run all = onSite({"search", "R"});
        QCOMPARE(all.out, QString("Riverside 110kV\n"));
        const Run operatorView = onSite({"search", "", "--user", "operator", "--json"},
                                        m_passwords["operator"].toUtf8() + "\n");
        QCOMPARE(operatorView.status, 0);
        const QStringList seen = operatorView.json().toVariant().toStringList();
        QVERIFY(seen.contains("北京变电站"));
        QVERIFY(!seen.contains("Riverside 110kV")); // needs level 3
        QVERIFY(!seen.contains("长沙变电站"));      // area 2
        const Run wrong = onSite({"search", "B", "--user", "operator"}, "guess\n");
        QCOMPARE(wrong.status, 1);
        QCOMPARE(wrong.err.count('\n'), 1);
        QVERIFY(!wrong.out.contains("北京"));
    }

    void versionsByTimeAndFetchedFromTheServer()
    {
        // Guards against the version questions answering from the wrong
        // records, and a fetch that reports success without the files.
        QCOMPARE(onSite({"latest", "SCADA", "城东线"}).out, QString("2\n"));
        const QString format = "yyyy-MM-ddTHH:mm:ss";
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(onSite({"version-at", "DMS", "城东线", now.addDays(-40).toString(format)}).out, QString("1\n"));
        QCOMPARE(onSite({"version-at", "DMS", "城东线", now.addDays(-20).toString(format)}).out, QString("2\n"));
        QCOMPARE(onSite({"version-at", "DMS", "城东线", "soon"}).status, 2);
        QCOMPARE(onSite({"latest", "DMS", "nowhere"}).status, 1);

        const QString file = deployed("pic/SCADA/城东线/2.fg");
        const QByteArray original = digest(file);
        QVERIFY(QFile::remove(file));
        const Run fetched = onSite({"latest", "SCADA", "城东线", "--fetch"});
        QCOMPARE(fetched.status, 0);
        QVERIFY(fetched.out.contains("fetched " + file));
        QCOMPARE(digest(file), original);

        const QJsonObject info = onSite({"info", "SCADA", "长沙变电站", "--json"}).json().toObject();
        QCOMPARE(info["area"].toInt(), 2);
        QCOMPARE(info["inPrivCode"].toInt(), 1);
        QCOMPARE(info["versions"].toArray().size(), 3);
    }

    void importAddsVersionsAndLeavesTheSourcesAlone()
    {
        // Guards against the importer's rewrite of a mistyped drawing reaching
        // the user's file, versions counted wrong, and failures read as success.
        const QString folder = m_dir.filePath("drawings");
        QDir().mkpath(folder + "/厦门站");
        // A feeder drawing imported as a station: the importer retypes it.
        QVERIFY(QFile::copy(deployed("pic/SCADA/城东线/1.xrg"), folder + "/南京变电站.xrg"));
        QVERIFY(QFile::copy(deployed("pic/SCADA/北京变电站/1.xrg"), folder + "/厦门站/0.xrg"));
        QVERIFY(QFile::copy(deployed("pic/SCADA/北京变电站/2.xrg"), folder + "/厦门站/1.xrg"));
        const QByteArray before = digest(folder + "/南京变电站.xrg");
        Run r = onSite({"import", "SCADA", "station", folder});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString("南京变电站: the draft\n厦门站: the draft\n厦门站: version 1\nimported 3 of 3 drawings\n"));
        QCOMPARE(digest(folder + "/南京变电站.xrg"), before);

        r = onSite({"import", "SCADA", "station", folder + "/南京变电站.xrg", "--json"});
        QCOMPARE(r.json().toArray().at(0)["version"].toInt(), 1);
        QCOMPARE(onSite({"latest", "SCADA", "南京变电站"}).out, QString("1\n"));
        QVERIFY(QFileInfo::exists(m_site + "/server/pic/SCADA/南京变电站/1.xrg"));

        QFile junk(folder + "/junk.xrg");
        QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a drawing") > 0);
        junk.close();
        r = onSite({"import", "SCADA", "station", folder, "--mode", "1"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("talmerctl: cannot read the drawing " + folder + "/junk.xrg"), qPrintable(r.err));
        // A drawing past a limit of the engine says which limit.
        QFile deep(m_dir.filePath("deep.xrg"));
        QVERIFY(deep.open(QIODevice::WriteOnly));
        deep.write("<graph format=\"1\" name=\"deep\">" + QByteArray("<g>").repeated(40) + QByteArray("</g>").repeated(40)
                   + "</graph>");
        deep.close();
        r = onSite({"import", "SCADA", "station", deep.fileName()});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("a limit of the drawing engine: nested too deep"), qPrintable(r.err));
        QCOMPARE(onSite({"tree", "SCADA", "station", "junk"}).status, 1);
        QCOMPARE(onSite({"import", "SCADA", "station", folder + "/厦门站/1.xrg", "--name", "a:b"}).status, 1);
        QCOMPARE(onSite({"import", "SCADA", "station", folder, "--name", "x"}).status, 2);
        QCOMPARE(onSite({"import", "SCADA", "station", folder, "--mode", "5"}).status, 2);
        QCOMPARE(onSite({"import", "SCADA", "nothing", folder}).err,
                 QString("talmerctl: no picture type 'nothing' in application 'SCADA'\n"));
        QCOMPARE(onSite({"import", "SCADA", "station", folder + "/missing.xrg"}).status, 1);
    }

    void filesComeFromAndGoToTheServer()
    {
        // Guards against synchronisation that misses a deleted file, and paths
        // that lead out of the deployment tree.
        const QStringList icons = QDir(deployed("icon/busbar")).entryList({"*.xco"});
        QCOMPARE(icons.size(), 1);
        QVERIFY(QFile::remove(deployed("icon/busbar/" + icons.first())));
        Run r = onSite({"sync", "icons", "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json()["fetched"].toArray().size(), 1);
        QVERIFY(QFileInfo::exists(deployed("icon/busbar/" + icons.first())));

        QVERIFY(QFile::remove(deployed("etc/mmi/graph_white.txt")));
        r = onSite({"sync", "config"});
        QCOMPARE(r.status, 0);
        QVERIFY(QFileInfo::exists(deployed("etc/mmi/graph_white.txt")));
        QCOMPARE(onSite({"sync", "everything"}).status, 2);

        QFile changed(deployed("template/style/标题栏.xtp"));
        QVERIFY(changed.open(QIODevice::Append) && changed.write("\n") == 1);
        changed.close();
        QCOMPARE(onSite({"store", "template/style/标题栏.xtp"}).status, 0);
        QCOMPARE(digest(m_site + "/server/template/style/标题栏.xtp"), digest(changed.fileName()));
        QCOMPARE(onSite({"store", "../site.env"}).status, 1);
        QCOMPARE(onSite({"store", "icon/none.xco"}).status, 1);
        QCOMPARE(onSite({"fetch", "pic/SCADA/北京变电站/9.xrg"}).status, 1);
    }

    void usersAreAddedWithPasswordsFromInput()
    {
        // Guards against a password that does not work after it was set, and
        // users made without one.
        QCOMPARE(onSite({"user", "add", "anna", "--level", "5", "--function", "graph view", "--area", "0"}, "first\n").status, 0);
        QCOMPARE(onSite({"search", "R", "--user", "anna"}, "first\n").out, QString("Riverside 110kV\n"));
        QCOMPARE(onSite({"user", "passwd", "anna"}, "second\n").status, 0);
        QCOMPARE(onSite({"search", "R", "--user", "anna"}, "first\n").status, 1);
        QCOMPARE(onSite({"search", "R", "--user", "anna"}, "second\n").status, 0);
        QCOMPARE(onSite({"user", "add", "anna", "--level", "1"}, "x\n").status, 1);
        QCOMPARE(onSite({"user", "add", "bert", "--level", "1"}, "").status, 1);
        QCOMPARE(onSite({"user", "add", "bert"}, "x\n").status, 2);
        QCOMPARE(onSite({"user", "passwd", "nobody"}, "x\n").status, 1);
    }

    void notebookShowsTheOptionFiles()
    {
        const QJsonObject shown = onSite({"notebook", "show", "--json"}).json().toObject();
        QVERIFY(shown["increaseVersion"].toBool());
        QCOMPARE(shown["daemonSeconds"].toInt(), 5);
        QCOMPARE(shown["notedGraphs"].toArray().size(), 2);
        QCOMPARE(shown["blackedGraphs"].toArray().at(0).toString(), QString("dms_开发区线"));
        QCOMPARE(onSite({"notebook", "show", "--options", "absent.txt"}).status, 1);
    }

    void badCommandLinesAreRefusedInOneLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("nothing") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{"frob"} << 2;
        QTest::newRow("unknown subcommand") << QStringList{"user", "frob"} << 2;
        QTest::newRow("subcommand missing") << QStringList{"site"} << 2;
        QTest::newRow("unknown option") << QStringList{"tree", "--bogus"} << 2;
        QTest::newRow("missing argument") << QStringList{"latest", "SCADA"} << 2;
        QTest::newRow("extra argument") << QStringList{"search", "a", "b"} << 2;
        QTest::newRow("site without folder") << QStringList{"tree", "--site"} << 2;
        QTest::newRow("not a site") << QStringList{"--site", "/", "tree"} << 1;
        QTest::newRow("no site at all") << QStringList{"tree"} << 1;
        QTest::newRow("both kinds") << QStringList{"site", "init", "x", "--sample", "--large"} << 2;
        QTest::newRow("db not a URL") << QStringList{"site", "init", "x", "--db", "file.sqlite"} << 2;
        const QString drawing = m_site + "/deployment/pic/SCADA/北京变电站/1.xrg";
        const QStringList import{"--site", m_site, "import", "SCADA", "station", drawing};
        QTest::newRow("keep 1: the retention cannot honour it") << import + QStringList{"--keep", "1"} << 2;
        QTest::newRow("keep 2: the retention cannot honour it") << import + QStringList{"--keep", "2"} << 2;
        QTest::newRow("keep -1") << import + QStringList{"--keep", "-1"} << 2;
        QTest::newRow("empty name") << import + QStringList{"--name", ""} << 2;
        QTest::newRow("empty name, = form") << import + QStringList{"--name="} << 2;
        QTest::newRow("check takes no argument") << QStringList{"--site", m_site, "check", "all"} << 2;
    }

    void badCommandLinesAreRefusedInOneLine()
    {
        // Guards against misuse read as failure (or success), and errors that
        // scripts cannot show in one line.
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        const Run r = run(arguments);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.startsWith("talmerctl: ") && r.err.count('\n') == 1, qPrintable(r.err));
    }

    void largeSiteHasItsSizeAndItsFilesOnTheServer()
    {
        // Guards against a large site whose icon files reach the file server
        // before they are complete on disk.
        const QString large = m_dir.filePath("large");
        QCOMPARE(run({"site", "init", large, "--large"}).status, 0);
        QCOMPARE(run({"--site", large, "tree"}).out.count('\n'), 50);
        QCOMPARE(run({"--site", large, "tree", "APP0"}).out.count('\n'), 20);
        QCOMPARE(run({"--site", large, "tree", "APP0", "TYPE0_0"}).out.count('\n'), 1000);
        const QString icon = "icon/ICONTYPE7/{7-42}.xco";
        QVERIFY(QFileInfo(large + "/deployment/" + icon).size() > 0);
        QCOMPARE(digest(large + "/server/" + icon), digest(large + "/deployment/" + icon));
    }

    void siteInitRefusesAndLeavesNothingBehind()
    {
        // Guards against a site made over other files, and half-made sites.
        const QString busy = m_dir.filePath("busy");
        QDir().mkpath(busy);
        QFile keep(busy + "/keep.txt");
        QVERIFY(keep.open(QIODevice::WriteOnly) && keep.write("mine") == 4);
        keep.close();
        QCOMPARE(run({"site", "init", busy}).err, QString("talmerctl: " + busy + " exists and is not a site\n"));
        QCOMPARE(QDir(busy).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"keep.txt"});
        QCOMPARE(run({"site", "init", m_site}).err, QString("talmerctl: " + m_site + " is already a site\n"));
        QCOMPARE(run({"site", "init", busy + "/keep.txt"}).status, 1);
        QCOMPARE(run({"site", "init", m_dir.filePath("no/such/parent")}).status, 1);

        const Run unreachable = run({"site", "init", "lost", "--sample", "--db", "postgresql://nobody@127.0.0.1:1/none"});
        QCOMPARE(unreachable.status, 1);
        QCOMPARE(unreachable.err.count('\n'), 1);
        QVERIFY2(unreachable.err.contains("connection refused"), qPrintable(unreachable.err));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("lost")));
        QVERIFY(leftovers().isEmpty());

        // An empty folder is fine, and an empty library is a library too.
        const QString empty = m_dir.filePath("empty");
        QDir().mkpath(empty);
        QCOMPARE(run({"site", "init", empty}).status, 0);
        QCOMPARE(run({"--site", empty, "tree"}).out, QString());
        QCOMPARE(run({"--site", empty, "tree", "SCADA"}).status, 1);
        QVERIFY(leftovers().isEmpty());
    }
    void namesThatLookAlikeAreOneOrRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("composed") << QString::fromUtf8("Zoë North") << true;
        QTest::newRow("full-width brackets") << QString::fromUtf8("Plant（East）") << true;
        QTest::newRow("decomposed") << QString::fromUtf8("Noe\xCC\x88l") << false;
        QTest::newRow("line separator") << QString::fromUtf8("a\xE2\x80\xA8" "b") << false;
        QTest::newRow("paragraph separator") << QString::fromUtf8("a\xE2\x80\xA9" "b") << false;
        QTest::newRow("full-width slash") << QString::fromUtf8("a\xEF\xBC\x8F" "b") << false;
        QTest::newRow("division slash") << QString::fromUtf8("a\xE2\x88\x95" "b") << false;
    }

    void namesThatLookAlikeAreOneOrRefused()
    {
        // Guards against two pictures whose names look the same, and names that
        // pass for paths or break a line.
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        const Run r = onSite({"import", "SCADA", "station", deployed("pic/SCADA/北京变电站/1.xrg"), "--name", name});
        QVERIFY2(r.status == (accepted ? 0 : 1), qPrintable(r.err));
        if (!accepted) {
            QCOMPARE(r.err.count('\n'), 1);
            return;
        }
        // Asked for in its other spelling, it is the same picture.
        const QString decomposed = name.normalized(QString::NormalizationForm_D);
        QCOMPARE(onSite({"tree", "SCADA", "station", decomposed}).status, 0);
        QCOMPARE(onSite({"info", "SCADA", decomposed, "--json"}).json()["picture"].toString(), name);
    }

    void passwordsAreNeverShown()
    {
        // Guards against a database password on standard output, in JSON, in a
        // site.env that others may read, or in a site.env at all when libpq
        // finds it elsewhere.
        if (m_database.isEmpty())
            QSKIP("needs the PostgreSQL run");
        const QString secret = "s3cr3t-Pw";
        for (const bool fromEnvironment : {false, true}) {
            QUrl url(m_db.create(QString()));
            QVERIFY(url.isValid());
            url.setPassword(secret);
            if (fromEnvironment)
                qputenv("PGPASSWORD", secret.toUtf8());
            const QString name = fromEnvironment ? "secret-env" : "secret";
            const Run made = run({"site", "init", name, "--db", url.toString(), "--json"});
            qunsetenv("PGPASSWORD");
            QVERIFY2(made.status == 0, qPrintable(made.err));
            QVERIFY(!made.out.contains(secret) && !made.err.contains(secret));
            // Masked where the site keeps it; left out where libpq finds it.
            QCOMPARE(made.json()["environment"]["TALMER_HMI_DB"].toString().contains(":***@"), !fromEnvironment);
            QVERIFY(!run({"site", "init", name, "--db", url.toString()}).err.contains(secret));
            QFile env(m_dir.filePath(name + "/site.env"));
            QVERIFY(env.open(QIODevice::ReadOnly));
            const bool others = env.permissions() & (QFile::ReadGroup | QFile::ReadOther);
            QCOMPARE(env.readAll().contains(secret.toUtf8()), !fromEnvironment);
            QCOMPARE(others, fromEnvironment);
        }
        // The URL without a password still reaches the database.
        QCOMPARE(run({"--site", "secret-env", "tree"}).status, 0);
    }

    void passwordLeavesTheCommandLineAndATimeoutIsNamed()
    {
        // Guards against a password readable in ps while the tool runs, and a
        // server that does not answer reported without the reason.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(qEnvironmentVariable("TALMERCTL"),
                      {"site", "init", "hung", "--db", QString("postgresql://u:s3cr3t@127.0.0.1:%1/x").arg(silent.serverPort())});
        // The builder connects only after the tool started it: the tool has
        // long read its command line by then.
        QVERIFY(silent.waitForNewConnection(60000));
        QFile cmdline(QString("/proc/%1/cmdline").arg(process.processId()));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        const QByteArray shown = cmdline.readAll();
        QVERIFY2(shown.contains("postgresql://u:******@"), shown.constData());
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains("timed out") && !err.contains("s3cr3t"), qPrintable(err));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("hung")));
    }

    void aBrokenDatabaseFileIsNamedNotReplaced()
    {
        // Guards against an emptied or foreign hmi.sqlite taken for a new, empty
        // library (and filled as one).
        const QString broken = m_dir.filePath("broken");
        QCOMPARE(run({"site", "init", broken}).status, 0);
        const QString file = broken + "/hmi.sqlite";
        QFile::remove(file + "-wal");
        QFile::remove(file + "-shm");
        QVERIFY(QFile::resize(file, 0));
        Run r = run({"--site", broken, "tree"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("empty (0 bytes)"), qPrintable(r.err));
        QCOMPARE(QFileInfo(file).size(), 0);
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly) && garbage.write(QByteArray(4096, 'x')) == 4096);
        garbage.close();
        r = run({"--site", broken, "check"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(": not a database"), qPrintable(r.err));
    }

    void staleInitFoldersGoAndLiveOnesStay()
    {
        // Guards against hidden folders of killed inits piling up, and an init
        // that removes the folder of another init still running.
        const QString stale = m_dir.filePath(".fresh.partial-AbC123");
        const QString unlocked = m_dir.filePath(".fresh.partial-Old456");
        const QString live = m_dir.filePath(".fresh.partial-LiVe12");
        for (const QString& folder : {stale, unlocked, live})
            QVERIFY(QDir().mkpath(folder + "/deployment"));
        // The lock of a process that has ended.
        QProcess ended;
        ended.start("true");
        QVERIFY(ended.waitForStarted(10000));
        const qint64 endedPid = ended.processId(); // 0 once finished
        QVERIFY(ended.waitForFinished(10000));
        QFile lock(stale + "/init.lock");
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QString("%1\ntalmerctl\n%2\n").arg(endedPid).arg(QSysInfo::machineHostName()).toUtf8());
        lock.close();
        QVERIFY(age(unlocked, 86400));
        QLockFile liveLock(live + "/init.lock");
        QVERIFY(liveLock.tryLock(0));

        const Run r = run({"site", "init", "fresh", "--json"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json()["removedLeftovers"].toArray().size(), 2);
        QVERIFY(!QFileInfo::exists(stale) && !QFileInfo::exists(unlocked));
        QVERIFY(QFileInfo::exists(live + "/deployment"));
        liveLock.unlock();
        QVERIFY(QDir(live).removeRecursively());
    }

    void killedInitTakesItsBuilderAlongAndCanBeRetried()
    {
        // Guards against a builder left running by a killed init, and remains
        // of the killed init that block the next one.
        QStringList database;
        if (!m_database.isEmpty())
            database = QStringList{"--db", m_db.create(QString())};
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(qEnvironmentVariable("TALMERCTL"), QStringList{"site", "init", "killed", "--large"} + database);
        QVERIFY(process.waitForStarted());
        qint64 builder = 0;
        QTRY_VERIFY_WITH_TIMEOUT((builder = childOf(process.processId())) > 0 && leftovers().size() == 1
                                     && QFileInfo::exists(m_dir.filePath(leftovers().first() + "/deployment")),
                                 60000);
        QCOMPARE(::kill(pid_t(process.processId()), SIGKILL), 0);
        QVERIFY(process.waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!isRunning(builder), 10000);

        const Run retry = run(QStringList{"site", "init", "killed", "--json"} + database);
        QVERIFY2(retry.status == 0, qPrintable(retry.err));
        QCOMPARE(retry.json()["removedLeftovers"].toArray().size(), 1);
        QVERIFY(leftovers().isEmpty());
        QCOMPARE(run({"--site", "killed", "tree"}).out, QString());
    }

    void onlyAnInterruptedLibraryIsReplaced()
    {
        // Guards against a half-built library that blocks every retry, and a
        // retry that replaces a finished library or one it did not build.
        TestSupport::DeployTree tree;
        TestSupport::TestDatabase db;
        TALMER_USE_TEST_DATABASE(db, tree);
        const QString spec = qEnvironmentVariable("TALMER_HMI_DB");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TALMER_FILE_SERVER", tree.path("server"));
        const auto build = [&environment] {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.start(qEnvironmentVariable("TALMERCTL"), {"site-build"});
            return process.waitForFinished(60000) ? process.exitCode() : -1;
        };
        QCOMPARE(build(), 0);
        QCOMPARE(build(), 1);
        MSqlDataAgent agent;
        QVERIFY(agent.Open(spec, MSqlDataAgent::OpenMode::MustExist));
        QVERIFY(agent.SetGlobalDefine("TalmerSiteState", "building"));
        QCOMPARE(build(), 0);
        MDataSet nodes;
        QVERIFY(agent.QueryData("/node", {"name"}, nodes));
        QCOMPARE(nodes.DataNum(), 1);
        QCOMPARE(agent.GlobalDefineValue("TalmerSiteState"), QString("complete"));
        // A library from before the mark, or someone else's: never replaced.
        QVERIFY(agent.SetGlobalDefine("TalmerSiteState", ""));
        QCOMPARE(build(), 1);
    }
    void passwordComesTheWaysOfTheClientLibrary()
    {
        // Guards against a site that works only with the password in its URL,
        // and failures that do not tell a missing password from a wrong one.
        PasswordServer server("Sekr1t-pw");
        if (!server.ok())
            QSKIP("PostgreSQL is not installed here");
        qputenv("PGPASSWORD", "Sekr1t-pw");
        const Run made = run({"site", "init", "pgpass", "--db", server.url()});
        qunsetenv("PGPASSWORD");
        QVERIFY2(made.status == 0, qPrintable(made.err));
        Run r = run({"--site", "pgpass", "tree"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("no password given"), qPrintable(r.err));
        qputenv("PGPASSWORD", "guess");
        r = run({"--site", "pgpass", "tree"});
        qunsetenv("PGPASSWORD");
        QVERIFY2(r.err.contains("wrong password"), qPrintable(r.err));

        QFile passFile(m_dir.filePath("password-file"));
        QVERIFY(passFile.open(QIODevice::WriteOnly));
        passFile.write("127.0.0.1:*:postgres:postgres:Sekr1t-pw\n");
        passFile.close();
        QVERIFY(passFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        qputenv("PGPASSFILE", QFile::encodeName(passFile.fileName()));
        r = run({"--site", "pgpass", "tree"});
        qunsetenv("PGPASSFILE");
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }
};

TALMER_TEST_MAIN(tst_TalmerCtl)
#include "tst_talmerctl.moc"
