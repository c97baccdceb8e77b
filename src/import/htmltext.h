#pragma once

#include <QString>
#include <QStringView>

// The text an HTML e-mail shows its reader, as plain lines: tags dropped, scripts, styles and the
// document head left out, character references decoded, runs of blanks shown as one, block elements
// and <br> starting new lines and paragraphs set apart by an empty line, as a mail program shows them.
// One pass over the HTML; the text is never longer than the HTML it comes from, give or take the
// characters a reference stands for.
namespace HtmlText {
QString toPlainText(QStringView html);
} // namespace HtmlText
