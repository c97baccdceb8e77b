/*
 * Decides whether a check may go to paper, asking a Yes/No question for each kind of problem
 * found. Bank numbers are judged from the texts alone; the area question needs the built page and
 * what the destination reports about its printable area. True means go on, whether nothing was
 * found, the user agreed or the facts could not be had.
 */
#include "print/printquestions.h"

#include "common/messageport.h"
#include "print/checkpagebuilder.h"
#include "print/pagebounds.h"
#include "records/banknumbers.h"

namespace {
bool askPrintAnyway(QWidget* parent, const QString& text)
{
    MessagePort::Message message;
    message.text = text;
    message.icon = MessagePort::Icon::Exclamation;
    message.buttons = MessagePort::Buttons::YesNo;
    message.defaultAnswer = MessagePort::Answer::No;
    return MessagePort::instance().ask(parent, message) == MessagePort::Answer::Yes;
}
} // namespace

bool PrintQuestions::bankNumbersAccepted(QWidget* parent, const CheckTexts& texts)
{
    const QList<BankNumbers::Problem> problems =
        BankNumbers::problems(texts.transit, texts.account, texts.checknumber);
    if (problems.isEmpty())
        return true;
    return askPrintAnyway(parent,
                          QStringLiteral("A bank's reader would refuse this check:\n\n%1\n\nPrint it anyway?")
                              .arg(BankNumbers::describe(problems)));
}

bool PrintQuestions::areaAccepted(QWidget* parent, const QList<CheckPage>& pages,
                                  const CheckPrintJob::Destination& destination)
{
    // The area comes with the printer's name and offset, so the findings allow for how far that
    // printer's pages are moved.
    const Result<CheckPrintJob::PrintableArea> area = CheckPrintJob::printableArea(destination);
    if (!area)
        return true;
    const QList<PageBounds::Finding> findings =
        PageBounds::findings(pages, area->inches, area->name, area->offset);
    if (findings.isEmpty())
        return true;
    return askPrintAnyway(parent, PageBounds::question(findings));
}

bool PrintQuestions::checkAccepted(QWidget* parent, const CheckTexts& texts,
                                   const CheckPrintJob::Destination& destination)
{
    // Asked first: a No here ends the matter before any format is read or a second box appears.
    if (!bankNumbersAccepted(parent, texts))
        return false;
    const Result<CheckFormat> format = CheckPrintJob::readFirstFormat();
    if (!format)
        return true;
    const CheckPage page = CheckPageBuilder::build(format.value(), texts);
    // A page that is not complete() raises no area question.
    if (!page.complete())
        return true;
    return areaAccepted(parent, {page}, destination);
}
