#pragma once

#include <optional>
#include <QString>
#include <utility>

// A value or the message that says why there is none. Logic code returns these; windows turn the
// message into the message box the situation calls for.
template <typename T> class Result
{
public:
    static Result success(T value) { return Result(std::move(value), QString()); }
    static Result failure(QString message) { return Result(std::nullopt, std::move(message)); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const T* operator->() const { return &*m_value; }
    const QString& error() const { return m_error; }

private:
    Result(std::optional<T> value, QString error) : m_value(std::move(value)), m_error(std::move(error)) {}
    std::optional<T> m_value;
    QString m_error;
};

// For operations that yield nothing but may fail.
struct Done
{
};
using Status = Result<Done>;
inline Status succeeded()
{
    return Status::success(Done{});
}
inline Status failed(QString message)
{
    return Status::failure(std::move(message));
}
