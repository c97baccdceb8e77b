#pragma once

#include <QList>
#include <QString>

// The actions reached from the main window's toolbar, its buttons and their menus.
enum class ToolbarAction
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
    PrinterAlignment,
    Exit,
    FindClient,
    PrintChecks,
    PrintRegister,
    AmountLimit,
    DraftOptions,
    DepositList,
    AchFile,
    AchSettings,
};

// The main window's toolbar, left to right, as the user sees it. Buttons and items carry a short key as
// data: the web menus are told apart by it, and it names an item without its caption.
struct ToolbarMenuItem
{
    QString text;
    QString key;
    ToolbarAction command = ToolbarAction::None;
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
    ToolbarAction command = ToolbarAction::None;   // what a plain button's face runs
    QList<ToolbarMenuItem> items;
};

const QList<ToolbarButtonSpec>& toolbarLayout();
