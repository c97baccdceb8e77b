#pragma once

#include "cli/command.h"

#include <memory>

// "checkwright print (--all | --record N ...) [--pdf FILE | --printer NAME]": prints client records as
// the main window prints them after the amount box was left (the amount checked, the amount box in
// currency form, the longhand words written), one check per sheet or up to three (--per-sheet N,
// the first sheet beginning in slot --start-at K), all in one document, through the one path that
// sends checks. A record whose amount is refused or empty is not printed; the others are. A
// record that is no whole check, or whose transit, account or check number a bank's reader would refuse,
// is not printed either, unless --force is given; one the print register lists as printed, unless
// --reprint is (--reprint-deposited for one deposited already). Elements that fall outside the check or
// the printer's printable area are named on the error output before printing; words that run over
// " DOLLARS" and elements in the clear band stop the run unless --force is given. A printer's pages are moved
// by its alignment offsets; a PDF file's only by --offset X,Y. Nothing is written to the client records; the
// print register takes the checks sent.
class PrintCommand : public Command
{
public:
    // How long to wait for another program's printing from the same database to end.
    explicit PrintCommand(int lockWaitMs = 60000);
    ~PrintCommand() override;

    QString name() const override { return QStringLiteral("print"); }
    QString description() const override;
    QList<QCommandLineOption> options() const override;
    QString synopsis() const override;
    Database database() const override { return Database::ReadOnly; }
    bool paints() const override { return true; }
    std::optional<QString> usageProblem(const QCommandLineParser& parsed) const override;
    int run(const QCommandLineParser& parsed, CommandContext& context) override;

    // The options as the print job takes them.
    struct Arguments;

private:

    int m_lockWaitMs;
    // The options as usageProblem read them, taken by the run that follows it, so that they are read
    // once a command line.
    mutable std::unique_ptr<Arguments> m_checked;
};
