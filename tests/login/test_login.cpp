#include "login/loginfile.h"
#include "login/logingate.h"
#include "login/passwordhash.h"

#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestLogin : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeLogin(const QByteArray& bytes)
    {
        return writeTestFile(m_dir.filePath(QStringLiteral("login.txt")), bytes);
    }

    static QByteArray readBytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void parsing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QByteArray("login=admin\r\npassword=secret\r\n") << "admin"
                               << "secret";
        QTest::newRow("key in capitals, value spaced")
            << QByteArray("LOGIN=  Admin  \r\nPassWord=  Se cret \r\n") << "Admin"
            << "Se cret";
        QTest::newRow("tabs are part of the value")
            << QByteArray("login=\tadmin\t\npassword= x\t\n") << "\tadmin\t"
            << "x\t";
        QTest::newRow("last line wins")
            << QByteArray("login=first\rlogin=second\rpassword=a\rpassword=b\r") << "second"
            << "b";
        QTest::newRow("leading space ignores the line")
            << QByteArray(" login=nobody\r\nlogin=admin\r\n") << "admin"
            << "";
        QTest::newRow("empty file") << QByteArray() << ""
                                    << "";
        QTest::newRow("other lines ignored") << QByteArray("# admin file\r\nuser=x\r\nlogin=a\r\n") << "a"
                                             << "";
    }
    void parsing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(QString, password);
        const LoginFile login = LoginFile::read(writeLogin(file));
        QCOMPARE(login.state(), LoginFile::State::Read);
        QCOMPARE(login.expectedName(), name);
        QCOMPARE(login.expectedPassword(), password);
    }

    void missingAndUnreadable()
    {
        QCOMPARE(LoginFile::read(m_dir.filePath(QStringLiteral("absent.txt"))).state(),
                 LoginFile::State::Missing);
        // A folder where the file should be: it exists but cannot be read as a file.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.txt")));
        const LoginFile unreadable = LoginFile::read(m_dir.filePath(QStringLiteral("folder.txt")));
        QCOMPARE(unreadable.state(), LoginFile::State::Unreadable);
        QVERIFY(unreadable.error().contains(QStringLiteral("folder.txt")));
    }

    void comparisons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << "Admin"
                               << "Secret" << true;
        QTest::newRow("spaces around both") << "  Admin "
                                            << " Secret  " << true;
        QTest::newRow("name in other case") << "admin"
                                            << "Secret" << false;
        QTest::newRow("password in other case") << "Admin"
                                                << "secret" << false;
        QTest::newRow("tab is not trimmed") << "Admin\t"
                                            << "Secret" << false;
    }
    void comparisons()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        LoginGate gate(LoginFile::read(writeLogin("login=Admin\r\npassword=Secret\r\n")));
        QCOMPARE(gate.attempt(name, password).outcome == LoginGate::Outcome::Accepted, accepted);
    }

    void emptyFileAcceptsEmptyEntries()
    {
        LoginGate gate(LoginFile::read(writeLogin(QByteArray())));
        QCOMPARE(gate.attempt(QStringLiteral("x"), QString()).outcome, LoginGate::Outcome::Refused);
        QCOMPARE(gate.attempt(QStringLiteral("   "), QStringLiteral(" ")).outcome,
                 LoginGate::Outcome::Accepted);
    }

    void threeTriesThenTheProgramEnds()
    {
        LoginGate gate(LoginFile::read(writeLogin("login=a\r\npassword=b\r\n")));
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(gate.attempt(QStringLiteral("a"), QStringLiteral("wrong")).outcome,
                     LoginGate::Outcome::Refused);
            QCOMPARE(gate.failedAttempts(), i);
        }
        // The fourth press ends the program even with the right entry.
        QCOMPARE(gate.attempt(QStringLiteral("a"), QStringLiteral("b")).outcome,
                 LoginGate::Outcome::EndProgram);
    }

    void plainPasswordIsReplacedByItsHash()
    {
        const QByteArray original("# kept\r\nlogin=admin\npassword=old\rpassword= Secret \r\ntrailer");
        const QString path = writeLogin(original);
        LoginGate gate(LoginFile::read(path));
        const LoginGate::Verdict verdict = gate.attempt(QStringLiteral("admin"), QStringLiteral("Secret"));
        QCOMPARE(verdict.outcome, LoginGate::Outcome::Accepted);
        QVERIFY(verdict.warning.isEmpty());

        const QByteArray rewritten = readBytes(path);
        QVERIFY(rewritten.startsWith("# kept\r\nlogin=admin\npassword=old\rpassword=$argon2id$"));
        QVERIFY(rewritten.endsWith("\r\ntrailer"));
        const LoginFile again = LoginFile::read(path);
        QVERIFY(PasswordHash::isHash(again.expectedPassword()));
        QVERIFY(!rewritten.contains("Secret"));

        // The hash now guards the login; a second login leaves the file alone.
        LoginGate hashed(again);
        QCOMPARE(hashed.attempt(QStringLiteral("admin"), QStringLiteral("secret")).outcome,
                 LoginGate::Outcome::Refused);
        QCOMPARE(hashed.attempt(QStringLiteral("admin"), QStringLiteral(" Secret")).outcome,
                 LoginGate::Outcome::Accepted);
        QCOMPARE(readBytes(path), rewritten);
    }

    void createdFileHoldsNameAndHash()
    {
        const QString path = m_dir.filePath(QStringLiteral("created.txt"));
        QVERIFY(
            LoginFile::create(path, QStringLiteral("boss"), PasswordHash::hash(QStringLiteral("pw"))).ok());
        LoginGate gate(LoginFile::read(path));
        QCOMPARE(gate.attempt(QStringLiteral("boss"), QStringLiteral("pw")).outcome,
                 LoginGate::Outcome::Accepted);
    }
};

QTEST_GUILESS_MAIN(TestLogin)
#include "test_login.moc"
