#pragma once

#include <cstdio>
#include <QIODevice>

// Text bound for a terminal (standard error, or standard output when it is one), with control
// characters made visible: a client's name or a file's contents that hold an escape sequence or a
// carriage return could otherwise rewrite what the terminal shows. C0 controls other than line feed and
// tab (and the carriage return of a CR LF line end) appear in caret form ("^["), DEL as "^?", C1
// controls as U+FFFD.
class TerminalOutput : public QIODevice
{
public:
    explicit TerminalOutput(std::FILE* stream);

    // The bytes as the terminal is given them.
    static QByteArray visible(const QByteArray& bytes);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    std::FILE* m_stream;
};
