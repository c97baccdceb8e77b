#pragma once

#include <QList>
#include <QString>

// The commands reached from the main window's toolbar.
enum class ToolbarCommand
{
    None,
    AddClient,
    UpdateRecord,
    DeleteRecord,
    OpenHomepage,
    OrderChecksOnline,
    PrintCheck,
    PrintOrderForm,
    PrintPreview,
    SaveCheckAsPdf,
    AboutSoftware,
    ImportOrder,
    SetupCoordinates,
    Exit,
};

// The main window's toolbar, left to right, as the user sees it. The keys are the items' and buttons'
// names from the older program's toolbar, kept as data for whoever looks items up by them.
struct ToolbarMenuItem
{
    QString text;
    QString key;
    ToolbarCommand command = ToolbarCommand::None;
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
    QString icon;                                  // name of the drawn icon
    ToolbarCommand command = ToolbarCommand::None; // what a plain button's face runs
    QList<ToolbarMenuItem> items;
};

const QList<ToolbarButtonSpec>& toolbarLayout();
