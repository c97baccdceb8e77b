#include "alignment/inchoffsetbox.h"

#include <QLocale>

InchOffsetBox::InchOffsetBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    // The C locale writes "." and, with group separators left out, reads no other separator: offsets
    // never reach a thousand.
    QLocale points = QLocale::c();
    points.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    setLocale(points);
    setGroupSeparatorShown(false);
}

QString InchOffsetBox::withPoint(const QString& text)
{
    QString pointed = text;
    pointed.replace(u',', u'.');
    const QString localePoint = QLocale().decimalPoint();
    if (localePoint != QStringLiteral("."))
        pointed.replace(localePoint, QStringLiteral("."));
    return pointed;
}

QValidator::State InchOffsetBox::validate(QString& input, int& position) const
{
    // The box shows what it takes: the separator typed is shown as the point at once.
    input = withPoint(input);
    return QDoubleSpinBox::validate(input, position);
}

double InchOffsetBox::valueFromText(const QString& text) const
{
    return QDoubleSpinBox::valueFromText(withPoint(text));
}

void InchOffsetBox::fixup(QString& input) const
{
    input = withPoint(input);
    QDoubleSpinBox::fixup(input);
}
