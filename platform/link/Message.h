#pragma once

#include "platform/Result.h"

#include <tuple>

/// Links between the system's processes.
namespace ipc {

/// One operation of a protocol, with the types of its arguments and of its answer. A protocol is a namespace of them:
///
///     namespace DXCopyEngine {
///     inline constexpr ipc::Message<void(QString from, QString to)> copyFileAtPath{"copyFileAtPath"};
///     }
///
/// What can cross: texts, numbers, booleans, enums, dates, data, `QStringList`, `QVariant`, `QVariantList`,
/// `QVariantMap`, and `Error`, `Result<>`, `std::optional` and `std::tuple` of those. Every answer is a `Result`.
template <typename Signature>
struct Message {
    const char* name;
};

/// How a type travels: as a property-list value.
template <typename T>
struct Wire {
    static QVariant pack(const T& value)
    {
        if constexpr (std::is_enum_v<T>)
            return static_cast<qint64>(value);
        else
            return QVariant::fromValue(value);
    }
    static T unpack(const QVariant& value)
    {
        if constexpr (std::is_enum_v<T>)
            return static_cast<T>(value.toLongLong());
        else
            return value.value<T>();
    }
};

template <>
struct Wire<Error> {
    static QVariant pack(const Error& error)
    {
        return QVariantList{error.domain, error.code, error.description, error.details};
    }
    static Error unpack(const QVariant& value)
    {
        const QVariantList list = value.toList();
        return {list.value(0).toString(), list.value(1).toInt(), list.value(2).toString(), list.value(3).toMap()};
    }
};

template <>
struct Wire<Result<>> {
    static QVariant pack(const Result<>& result) { return result ? QVariant() : Wire<Error>::pack(result.error()); }
    static Result<> unpack(const QVariant& value) { return value.isValid() ? Wire<Error>::unpack(value) : Result<>(); }
};

template <typename T>
struct Wire<std::optional<T>> {
    static QVariant pack(const std::optional<T>& value) { return value ? Wire<T>::pack(*value) : QVariant(); }
    static std::optional<T> unpack(const QVariant& value)
    {
        return value.isValid() ? std::optional<T>(Wire<T>::unpack(value)) : std::nullopt;
    }
};

template <typename... Ts>
struct Wire<std::tuple<Ts...>> {
    static QVariant pack(const std::tuple<Ts...>& values)
    {
        QVariantList list;
        std::apply([&](const Ts&... value) { (list.append(Wire<Ts>::pack(value)), ...); }, values);
        return list;
    }
    static std::tuple<Ts...> unpack(const QVariant& value)
    {
        [[maybe_unused]] const QVariantList list = value.toList();
        return [&]<std::size_t... Index>(std::index_sequence<Index...>)
        {
            return std::tuple<Ts...>{Wire<Ts>::unpack(list.value(Index))...};
        }
        (std::index_sequence_for<Ts...>());
    }
};

template <typename T>
Result<QVariant> packResult(const Result<T>& result)
{
    if (!result)
        return result.error();
    if constexpr (std::is_void_v<T>)
        return QVariant();
    else
        return Wire<T>::pack(*result);
}

template <typename T>
Result<T> unpackResult(const Result<QVariant>& result)
{
    if (!result)
        return result.error();
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return Wire<T>::unpack(*result);
}

} // namespace ipc
