/*
 * Runs prepared statements directly through libpq on the connection that Qt's driver opened.
 * prepare() rewrites the marks, registers the statement under a fresh name and returns the object
 * that owns that name; run() sends values for it and returns rows that live independently of the
 * statement. Failures pass through StoreConnection, which also notes a lost connection. The
 * StoreConnection must outlive the statement, whose destructor still asks it for the handle.
 */
#include "store/serverstatement.h"

#include "store/storeconnection.h"

#include <atomic>
#include <libpq-fe.h>
#include <QCoreApplication>
#include <QSqlError>
#include <vector>

namespace {
// The statement with libpq's numbered marks ($1, $2, ...) in place of Qt's ? marks; a ? inside a quoted
// text or a quoted name stays as it is.
QString numberedMarks(const QString& statement)
{
    QString numbered;
    numbered.reserve(statement.size() + 8);
    QChar quote;
    int mark = 0;
    for (const QChar c : statement) {
        // A doubled quote needs no case of its own: in 'O''B?' the second quote closes the text
        // and the third opens it again, so the ? is still inside. The other kind of quote does not
        // end the text.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            // "a = ? AND b = ?" becomes "a = $1 AND b = $2", so the values keep their order.
            numbered += QLatin1Char('$') + QString::number(++mark);
            continue;
        }
        numbered += c;
    }
    return numbered;
}

// libpq's failure in the words Qt's driver would give it, through the connection's own reporting.
QString failureOf(StoreConnection& connection, PGconn* handle, const PGresult* result, const char* what)
{
    // libpq may give no result at all, for instance when the connection is gone; the connection's
    // own message is used then. The text belongs to the result, so callers clear the result only
    // afterwards.
    const char* message = result ? PQresultErrorMessage(result) : nullptr;
    if (!message || !*message)
        message = PQerrorMessage(handle);
    // A ConnectionError makes StoreConnection::failure mark the connection as lost, whatever the
    // message says.
    const QSqlError::ErrorType type =
        PQstatus(handle) == CONNECTION_OK ? QSqlError::StatementError : QSqlError::ConnectionError;
    return connection.failure(
        QSqlError(QCoreApplication::translate("QPSQLResult", what), QString::fromUtf8(message), type));
}
} // namespace

ServerStatement::ServerStatement(StoreConnection& connection, QByteArray name)
    : m_connection(connection), m_name(std::move(name))
{
}

Result<std::unique_ptr<ServerStatement>> ServerStatement::prepare(StoreConnection& connection,
                                                                  const QString& statement)
{
    using Prepared = Result<std::unique_ptr<ServerStatement>>;
    PGconn* handle = connection.serverHandle();
    if (!handle)
        return Prepared::failure(QStringLiteral("The client database is not on a server."));
    // Names belong to the session; every statement gets one never used before in this program.
    static std::atomic<int> counter{0};
    QByteArray name = QByteArrayLiteral("checkwright_") + QByteArray::number(++counter);
    const QByteArray sql = numberedMarks(statement).toUtf8();
    // No parameter types are given, so the server infers them from the statement.
    PGresult* result = PQprepare(handle, name.constData(), sql.constData(), 0, nullptr);
    const bool prepared = result && PQresultStatus(result) == PGRES_COMMAND_OK;
    const QString reason =
        prepared ? QString() : failureOf(connection, handle, result, "Unable to prepare statement");
    PQclear(result);
    if (!prepared)
        return Prepared::failure(reason);
    // std::make_unique cannot reach the private constructor.
    return Prepared::success(
        std::unique_ptr<ServerStatement>(new ServerStatement(connection, std::move(name))));
}

ServerStatement::~ServerStatement()
{
    PGconn* handle = m_connection.serverHandle();
    // On a broken connection there is nothing to give up, since the server's prepared statements
    // end with their session. The name is all lower case, so it matches without quotes.
    if (handle && PQstatus(handle) == CONNECTION_OK)
        PQclear(PQexec(handle, QByteArray("DEALLOCATE " + m_name).constData()));
}

Result<ServerStatement::Rows> ServerStatement::run(const QStringList& values)
{
    PGconn* handle = m_connection.serverHandle();
    if (!handle)
        return Result<Rows>::failure(QStringLiteral("The client database is not on a server."));
    // Owns the UTF-8 bytes that `pointers` refers to, so it has to last until PQexecPrepared
    // returns.
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    texts.reserve(values.size());
    pointers.reserve(values.size());
    for (const QString& value : values) {
        texts.push_back(value.toUtf8());
        pointers.push_back(value.isNull() ? nullptr : texts.back().constData()); // a null text is NULL
    }
    // Without lengths and formats the values go as zero-terminated texts; the last 0 asks for the
    // results as text too, which Rows::text() relies on.
    PGresult* result = PQexecPrepared(handle, m_name.constData(), int(pointers.size()), pointers.data(),
                                      nullptr, nullptr, 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    // A statement that returns no rows ends with PGRES_COMMAND_OK; that is a success with a count
    // of 0.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QString reason = failureOf(m_connection, handle, result, "Unable to create query");
        PQclear(result);
        return Result<Rows>::failure(reason);
    }
    Rows rows;
    // The last copy of the rows frees the result, which has to go through PQclear rather than
    // delete.
    rows.m_result.reset(result, &PQclear);
    return Result<Rows>::success(std::move(rows));
}

int ServerStatement::Rows::count() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

QString ServerStatement::Rows::text(int row, int column) const
{
    // libpq gives an empty value for NULL as well, so NULL is asked for separately and becomes a
    // null string. The row and column must lie within the result.
    if (PQgetisnull(m_result.get(), row, column))
        return QString();
    return QString::fromUtf8(PQgetvalue(m_result.get(), row, column),
                             PQgetlength(m_result.get(), row, column));
}
