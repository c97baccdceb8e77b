#pragma once

#include <QList>
#include <QString>

// The main window's toolbar, left to right, as the user sees it.
struct ToolbarMenuItem
{
    QString text;
    QString key;
};

struct ToolbarButtonSpec
{
    enum class Style
    {
        DropDown,
        Plain,
        Separator
    };
    Style style;
    QString key;
    QString tooltip;
    QString tag;
    QString icon; // name of the drawn icon
    QList<ToolbarMenuItem> items;
};

const QList<ToolbarButtonSpec>& toolbarLayout();
