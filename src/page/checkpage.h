#pragma once

#include "page/pageelement.h"
#include "page/printfailure.h"

#include <optional>
#include <QList>

// A check as data: the elements of one page in printing order. When composing the page failed, the
// elements placed before the failure are kept and `failure` says what stopped it; such a page is
// never printed.
struct CheckPage
{
    QList<PageElement> elements;
    std::optional<PrintFailure> failure;

    bool complete() const { return !failure.has_value(); }
};
