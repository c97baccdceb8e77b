/*
 * Builds the description of the toolbar once and hands the same read-only list to its callers. The
 * order of the entries is the order of the buttons from left to right, so moving an entry here
 * moves its button. Separators leave the fields after their style empty, while drop-down buttons
 * hold their menu items in a nested list.
 */
#include "toolbarlayout.h"

// Callers may keep the reference or pointers to entries, because the list is const and stays as it
// was built.
const QList<ToolbarButtonSpec>& toolbarLayout()
{
    using S = ToolbarButtonSpec::Style;
    // A function-local static is built at the first call, not at program start, and lives until
    // the program ends.
    static const QList<ToolbarButtonSpec> buttons = {
        {S::DropDown, {}, QStringLiteral("Add new client"), QStringLiteral("*"), QStringLiteral("new"),
         {{QStringLiteral("Add new client"), QStringLiteral("new")}}},
        {S::DropDown, {}, QStringLiteral("Update current record"), QStringLiteral("*"), QStringLiteral("save"),
         {{QStringLiteral("Update current record"), QStringLiteral("update")}}},
        {S::DropDown, {}, QStringLiteral("Delete current record"), QStringLiteral("*"), QStringLiteral("delete"),
         {{QStringLiteral("Delete current record"), QStringLiteral("delete")}}},
        {S::Separator, {}, {}, {}, {}, {}},
        {S::Separator, {}, {}, {}, {}, {}},
        {S::DropDown, QStringLiteral("weboptions"), QStringLiteral("WWW Online SECURE Ordering & Homepage"),
         QStringLiteral("*"), QStringLiteral("web"),
         {{QStringLiteral("Software Homepage"), QStringLiteral("homepage")},
          {QStringLiteral("Order checks online"), QStringLiteral("orderchecks")}}},
        {S::DropDown, {}, QStringLiteral("Print Options"), QStringLiteral("*"), QStringLiteral("print"),
         {{QStringLiteral("Print Check"), QStringLiteral("printcheck")},
          {QStringLiteral("Print Order Form"), QStringLiteral("printorderform")}}},
        {S::DropDown, QStringLiteral("advertising"), QStringLiteral("Advertising Sponsors"), {},
         QStringLiteral("advertising"), {{}, {}}},
        {S::Separator, {}, {}, {}, {}, {}},
        {S::DropDown, {}, QStringLiteral("About software & misc. options"), {}, QStringLiteral("about"),
         {{QStringLiteral("About software"), QStringLiteral("aboutsw")}}},
        {S::Plain, QStringLiteral("import"), QStringLiteral("Import E-mail Order"), {}, QStringLiteral("import"), {}},
        {S::Plain, QStringLiteral("coordinates"), QStringLiteral("Setup Printing Coordinates"), {},
         QStringLiteral("coordinates"), {}},
        {S::Plain, QStringLiteral("exit"), QStringLiteral("Exit Program"), {}, QStringLiteral("exit"), {}},
    };
    return buttons;
}
