#pragma once

#include <QString>
#include <QStringView>

// The text an HTML e-mail shows its reader, as plain lines, read by libxml2's HTML parser: tags
// dropped, scripts, styles and the document head left out, every named and numeric character
// reference decoded, runs of blanks shown as one, block elements (p, div, tr, li, h1-h6, ...) as lines
// of their own and <br> ending a line; a paragraph of several lines is set apart by an empty line, and
// the cells of a table row are one line, set apart by blanks, as a browser shows them side by side.
// Broken markup is read as far as it goes.
namespace HtmlText {
QString toPlainText(QStringView html);
} // namespace HtmlText
