#pragma once

#include "common/result.h"
#include "print/checkprintjob.h"

#include <QCommandLineOption>
#include <QString>

class QCommandLineParser;

// The options of the commands that send a document: --pdf FILE or --printer NAME, neither for the
// default printer.
namespace DestinationOptions {
// --pdf, described as "Write the checks to the PDF file FILE." with `what` ("checks").
QCommandLineOption pdf(const QString& what);
const QCommandLineOption& printer();

// The destination the options name, or the usage problem: both given, or either without its value.
Result<CheckPrintJob::Destination> destination(const QCommandLineParser& parsed, const QCommandLineOption& pdf);
} // namespace DestinationOptions
