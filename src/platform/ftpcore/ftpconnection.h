#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace FtpCore {

// One entry of a machine-readable directory listing (MLSD).
struct FtpEntry
{
    QString name;
    bool isDirectory = false;
    qint64 size = -1;   // bytes; -1 when the server did not say
    QDateTime modified; // UTC, whole seconds; invalid when the server did not say
};

// An FTP connection through libcurl, reused across calls. Transfers run through
// a multi handle polled every 10 ms (libcurl 7.88 otherwise sometimes stalls a
// second between the passive-mode reply and the data connection). Paths are
// absolute on the server ("/a/b/c.xrg") and travel as UTF-8; names holding
// control characters, "." or ".." are refused, so that nothing can be smuggled
// into an FTP command or climb out of a base directory. A wait limit is the longest time without progress, in milliseconds.
//
// Results: 0 on success; a negative number on failure (the negated libcurl
// error, or kBadName / kLocalFile).
class FtpConnection
{
public:
    static constexpr int kBadName = -1001;
    static constexpr int kLocalFile = -1002;

    FtpConnection();
    ~FtpConnection();
    FtpConnection(const FtpConnection&) = delete;
    FtpConnection& operator=(const FtpConnection&) = delete;

    // The server: scheme, user, password, host and port of an ftp:// URL (its
    // path is not used). connectTo: libcurl CONNECT_TO entries "host:port:addr:port".
    void SetServer(const QString& url, const QStringList& connectTo = {});

    // Checks that the server answers and takes the log-in.
    int Login(int waitMs);
    int Download(const QString& path, QIODevice* sink, int waitMs);
    // Uploads to a temporary name in the same directory, renamed to path only
    // when the transfer completed: a reader never sees half a file. Missing
    // directories are created.
    int Upload(const QString& path, QIODevice* source, int waitMs);
    // The files and folders of a directory (MLSD), with size and time where the
    // server gives them. A listing cut off midway is a failure: out is then
    // left as it was, never filled with the part that arrived.
    int List(const QString& directory, QList<FtpEntry>& out, int waitMs);
    // One line of an MLSD listing ("type=file;size=3;modify=20260102030405; a.xrg");
    // false for lines that name no file or folder (cdir, pdir, noise).
    static bool ParseListingLine(const QByteArray& line, FtpEntry& entry);
    int RemoveFile(const QString& path, int waitMs);
    int Rename(const QString& from, const QString& to, int waitMs);
    // Removes a directory with everything below it.
    int RemoveDirectory(const QString& path, int waitMs);

    // Whether a name is one of the temporary names uploads use.
    static bool IsTemporaryName(const QString& name);
    QString LastError() const { return m_error; }

private:
    void prepare(const QString& path, bool directory, int waitMs);
    int store(const QString& path, QIODevice* source, int waitMs);
    int perform();
    int quote(const QStringList& commands, int waitMs);
    QByteArray url(const QString& path, bool directory) const;
    static bool safe(const QString& path);

    void* m_easy;   // CURL*
    void* m_multi;  // CURLM*
    QByteArray m_base; // ftp://user:password@host:port
    QList<QByteArray> m_connectTo;
    void* m_connectToList = nullptr; // curl_slist*
    QString m_error;
    QString m_lastDirectory; // where the last command ran: libcurl does not CWD there again
};

} // namespace FtpCore
