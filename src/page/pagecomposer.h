#pragma once

#include "page/checkpage.h"
#include "page/pageelement.h"

#include <algorithm>
#include <QString>
#include <utility>

// Builds a page element by element: texts at their points, horizontal lines, and a failure that stops
// the page from being sent. The check, the order form and the deposit list are composed with it.
class PageComposer
{
public:
    using Face = PageElement::Face;

    void text(const QString& name, const QString& text, Face face, float x, float y)
    {
        m_page.elements.append(PageElement::makeText(name, text, face, x, y));
    }
    void line(const QString& name, float x, float y, float endX)
    {
        m_page.elements.append(PageElement::makeLine(name, x, y, endX, y));
    }
    // The last element keeps within this width (inches); a width of 0 or less sets none.
    void fitLast(float width) { m_page.elements.last().fitWidth = std::max(0.0f, width); }
    void fail(const PrintFailure& failure) { m_page.failure = failure; }
    void reserve(int elements) { m_page.elements.reserve(elements); }

    CheckPage take() { return std::exchange(m_page, CheckPage()); }

private:
    CheckPage m_page;
};
