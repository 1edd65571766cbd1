// How core code fails: one value that either holds what was asked for or says why not, in a
// sentence for the person and, where the system refused something, its errno. Core code
// never prints; the caller (the X layer, a program's main) shows Text() where it belongs.
#pragma once
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

struct Failure {
    std::string message;    // what failed, naming the file or record: "cannot open DIR/NAME"
    int system_error = 0;   // errno of the system call that failed, 0 when none did

    // The message, and the system's own words on a second line when there are any.
    std::string Text() const;
};

// A failure from a message alone (the data was wrong, not the system).
inline Failure Fail(std::string message) { return Failure{std::move(message), 0}; }
// A failure right after a system call: errno (read now) is kept with the message.
inline Failure FailWithErrno(std::string message)
{
    const int error = errno;
    return Failure{std::move(message), error};
}

// The value or the failure. Converting from either keeps call sites short:
// `return Fail("...")` and `return value`.
template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T &value() & { return *value_; }
    const T &value() const & { return *value_; }
    T &&value() && { return std::move(*value_); }
    T *operator->() { return &*value_; }
    const T *operator->() const { return &*value_; }
    T &operator*() & { return *value_; }
    const T &operator*() const & { return *value_; }

    // Only when !ok().
    const Failure &failure() const { return failure_; }

private:
    std::optional<T> value_;
    Failure failure_;
};

// Success with nothing to hand back, or the failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failed_(true), failure_(std::move(failure)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Failure &failure() const { return failure_; }

private:
    bool failed_ = false;
    Failure failure_;
};
