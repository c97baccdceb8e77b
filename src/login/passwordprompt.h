#pragma once

#include <optional>
#include <QString>

// Reads a password from the terminal without echo, or the first line of standard input when that is
// not a terminal. Nothing when standard input ends before a line is read.
std::optional<QString> readPassword(const QString& prompt);
