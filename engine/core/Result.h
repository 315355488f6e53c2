/*
 * Carries the outcome of a fallible call by value. Result keeps a value or an error text in one
 * variant, and Status keeps just an optional error text. Callers test ok() or the bool conversion
 * first and then read the matching side.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// The outcome of fallible engine I/O: a value, or a text that says what went wrong.
template <class T> class Result {
public:
    Result(T value) : mData(std::in_place_index<0>, std::move(value)) {}
    static Result failure(std::string error) { return Result(Error{std::move(error)}); }

    [[nodiscard]] bool ok() const { return mData.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Throws std::bad_variant_access when the result holds an error; the arrow and star operators
    // come through here too.
    T& value() { return std::get<0>(mData); }
    const T& value() const { return std::get<0>(mData); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    [[nodiscard]] const std::string& error() const { return std::get<1>(mData).text; }

private:
    // A type of its own keeps the failure constructor distinct from the value constructor when T
    // is std::string.
    struct Error {
        std::string text;
    };
    explicit Result(Error e) : mData(std::in_place_index<1>, std::move(e)) {}
    std::variant<T, Error> mData;
};

// For operations that return nothing but can fail.
class Status {
public:
    Status() = default;
    static Status failure(std::string error) { return Status(std::move(error)); }
    [[nodiscard]] bool ok() const { return !mError.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const std::string& error() const {
        // Static, so the returned reference stays valid when there is no error.
        static const std::string none;
        return mError ? *mError : none;
    }

private:
    explicit Status(std::string error) : mError(std::move(error)) {}
    std::optional<std::string> mError;
};

} // namespace engine
