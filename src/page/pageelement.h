#pragma once

#include <QPointF>
#include <QString>

// One element of a printed page: a text whose cell's top-left corner lies at `at`, or a straight line
// from `at` to `to`. Positions are in inches from the top-left corner of the printable area, held in
// single precision as the check format's coordinates are.
struct PageElement
{
    enum class Kind
    {
        Text,
        Line
    };
    // The three faces a check uses: "MS Sans Serif" 8, "Times New Roman" 10 and "MICR E13B" 12; and
    // the headings of the order form: "Times New Roman" 16 bold and 11 bold; the small labels of the
    // alignment test page: "MS Sans Serif" 6.
    enum class Face
    {
        Sans8,
        Times10,
        Micr12,
        TitleBold16,
        HeadingBold11,
        Label6
    };
    static constexpr int kFaceCount = 6;

    Kind kind = Kind::Text;
    QString name; // what the element is, for messages and tests: "account line 1", "MICR line", ...
    QString text;
    Face face = Face::Sans8;
    float x = 0;
    float y = 0;
    float toX = 0; // lines only
    float toY = 0;
    // Texts only: the width in inches the text must keep within; a wider text is drawn in a smaller size
    // of its face, on the same baseline (CheckPainter::sizeFactor). 0: the text is as wide as it is.
    float fitWidth = 0;

    static PageElement makeText(QString name, QString text, Face face, float x, float y)
    {
        return {Kind::Text, std::move(name), std::move(text), face, x, y, 0, 0, 0};
    }
    static PageElement makeLine(QString name, float x, float y, float toX, float toY)
    {
        return {Kind::Line, std::move(name), {}, Face::Sans8, x, y, toX, toY, 0};
    }
};
