#pragma once

#include "platform/Error.h"

#include <functional>
#include <optional>
#include <variant>

/// A value, or the error that kept it from being made. `return value;` and `return error;` both work.
template <typename T = void>
class [[nodiscard]] Result {
public:
    template <typename U = T,
              typename = std::enable_if_t<std::is_convertible_v<U, T> && !std::is_same_v<std::decay_t<U>, Error> &&
                                          !std::is_same_v<std::decay_t<U>, Result>>>
    Result(U&& value) : m_state(std::in_place_index<0>, std::forward<U>(value)) // NOLINT: converts by design
    {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() & { return std::get<0>(m_state); }
    const T& operator*() const& { return std::get<0>(m_state); }
    T operator*() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &std::get<0>(m_state); }
    const T* operator->() const { return &std::get<0>(m_state); }
    T valueOr(T fallback) const { return ok() ? **this : std::move(fallback); }

    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

/// Success (`return {};`) or an error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error.value(); }

private:
    std::optional<Error> m_error;
};

/// Receives the outcome of work that ran elsewhere.
template <typename T = void>
using Completion = std::function<void(Result<T>)>;

/// Returns the error of a failed `Result` from the enclosing function.
#define RETURN_IF_FAILED(expression)                                                                                   \
    do {                                                                                                               \
        if (const auto& outcome_ = (expression); !outcome_.ok())                                                       \
            return outcome_.error();                                                                                   \
    } while (false)
