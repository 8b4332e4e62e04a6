#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>

#include <QSqlQuery>

namespace DataAgent {

// The result of a statement run through SqlConnection::run: the query, which
// the connection keeps prepared for the next run of the same text, finished
// (its locks released) when this goes. Test ok() first.
class SqlResult
{
public:
    explicit SqlResult(QSqlQuery* query = nullptr) : m_query(query) {}
    SqlResult(SqlResult&& other) noexcept : m_query(std::exchange(other.m_query, nullptr)) {}
    SqlResult& operator=(SqlResult&&) = delete;
    ~SqlResult();

    bool ok() const { return m_query != nullptr; }
    QSqlQuery* operator->() const { return m_query; }

private:
    QSqlQuery* m_query; // owned by the connection's statement cache
};

// One connection to the HMI database: a SQLite file or a PostgreSQL server,
// named by a connection text (a file path, or postgresql://user[:pw]@host[:port]/db).
// It has its user's schema check run when it opens, and notices a lost server so
// that the next use can reconnect.
class SqlConnection
{
public:
    enum class OpenMode { CreateIfMissing, MustExist };

    // Brings the database's tables to what its user needs; true when usable.
    using SchemaCheck = std::function<bool(SqlConnection&)>;

    SqlConnection();
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // A missing SQLite file is created only with CreateIfMissing; an empty
    // (zero-byte) file is refused as "not a database" in either mode.
    bool open(const QString& spec, OpenMode mode, const SchemaCheck& schema);
    void close();
    bool isOpen() const { return m_open && !m_lost; }
    bool isPostgres() const { return m_postgres; }
    // A SQLite file this process may not write: opened read-only.
    bool isReadOnly() const { return m_readOnly; }
    const QString& spec() const { return m_spec; }
    QSqlDatabase database() const;

    // True when open; reopens a connection that was lost (or failed to open) at
    // most every few seconds, so that a vanished server does not stall every call.
    bool reopenIfLost();

    // Prepares and runs sql with the values bound in order. On failure it warns
    // (the statement, never the values) and returns false.
    bool exec(QSqlQuery& query, const QString& sql, const QVariantList& values = {});
    // The same, reusing the statement prepared by the last run of the same text:
    // one round trip instead of three on PostgreSQL.
    SqlResult run(const QString& sql, const QVariantList& values);

    // Transactions nest: only the outermost begin and commit reach the database,
    // and a failure anywhere inside makes the outermost commit roll back.
    bool begin();
    bool commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }

private:
    bool openSqlite(const QString& file, OpenMode mode);
    bool openPostgres(const QString& url);
    bool runOnce(const QString& sql);
    void noteFailure();
    bool report(const QSqlQuery& query, const QString& sql);

    QString m_name;   // the Qt connection name, unique per connection
    QString m_spec;
    bool m_open = false;
    bool m_lost = false; // the server stopped answering
    bool m_postgres = false;
    bool m_readOnly = false;
    OpenMode m_mode = OpenMode::MustExist;
    SchemaCheck m_schema;
    int m_depth = 0;
    bool m_failedInside = false;
    QElapsedTimer m_sinceLost;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};

// Commits on commit(), rolls back when it goes out of scope uncommitted.
class SqlTransaction
{
public:
    explicit SqlTransaction(SqlConnection& connection) : m_connection(connection), m_active(connection.begin()) {}
    ~SqlTransaction()
    {
        if (m_active)
            m_connection.rollback();
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_connection.commit();
    }

private:
    SqlConnection& m_connection;
    bool m_active;
};

} // namespace DataAgent
