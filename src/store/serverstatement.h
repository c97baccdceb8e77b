#pragma once

#include "common/result.h"

#include <memory>
#include <QString>
#include <QStringList>

class StoreConnection;
struct pg_result;

// A statement prepared on a PostgreSQL server through libpq, on the connection under Qt's driver, and run
// with its values bound through libpq's own protocol of prepared statements: the server parses and plans
// it once, and each run is one exchange that carries only the values. (Qt's driver sends each run of a
// prepared query as the text of an EXECUTE with the values written into it, which the server parses
// anew, and hands its rows over one at a time.) Used for the reads that run very often; the statement
// is written as for Qt, with ? for each value, and runs inside whatever write is open on the connection.
class ServerStatement
{
public:
    // The rows of one run, every value as a text.
    class Rows
    {
    public:
        int count() const;
        QString text(int row, int column) const;

    private:
        friend class ServerStatement;
        std::shared_ptr<pg_result> m_result;
    };

    // Prepares the statement on the connection's server, or gives the server's reason why not.
    static Result<std::unique_ptr<ServerStatement>> prepare(StoreConnection& connection,
                                                            const QString& statement);
    // The prepared statement is given up again on the server, where the session still lasts.
    ~ServerStatement();
    ServerStatement(const ServerStatement&) = delete;
    ServerStatement& operator=(const ServerStatement&) = delete;

    // Runs the statement with these values for its ? marks, in their order; a failure as
    // StoreConnection::failure gives it (a lost connection noted).
    Result<Rows> run(const QStringList& values);

private:
    ServerStatement(StoreConnection& connection, QByteArray name);

    StoreConnection& m_connection;
    QByteArray m_name;
};
