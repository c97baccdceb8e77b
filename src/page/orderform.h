#pragma once

#include "page/checkpage.h"

#include <QStringList>

// The blank check order form a client fills in by hand and faxes back: the fields of an order (account
// holder's name and address lines, bank name and address lines, branch number, starting check number,
// transit and account numbers, product and total), each with a line to write on, and an authorization
// line with date and signature. Built as a page of texts and lines, painted like a check, within the
// printable area of a US Letter page.
namespace OrderForm {
CheckPage page();

// The left and right ends of the form, in inches: inside the printable area of a Letter page even
// on a printer with half-inch margins.
inline constexpr float kLeft = 0.5f;
inline constexpr float kRight = 7.25f;
} // namespace OrderForm
