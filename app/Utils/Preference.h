#pragma once

#include "platform/Error.h"
#include "platform/Notification.h"

#include <QVariant>

/// The part of a preference that does not depend on its type.
class StoredPreference {
public:
    enum class Store {
        Own,    ///< The program's settings domain.
        Shared, ///< "preference.plist", which the server and the agents read.
    };

    const QString& key() const { return m_key; }
    bool isSet() const;

    /// Forgets the stored value, so that the default holds again.
    void remove() const { write({}); }

    /// Posted after this program has stored a different value.
    mutable Notification<> changed;

    /// Posted when any preference could not be stored.
    static inline Notification<Error> saveFailed;

protected:
    StoredPreference(const char* key, Store store) : m_key(QString::fromLatin1(key)), m_store(store) {}

    /// Invalid when neither the store nor the profile has a value.
    QVariant read() const;
    void write(const QVariant& value) const;

private:
    const QString m_key;
    const Store m_store;
};

/// One setting with its key and its default. `pageMode()` reads it, and `pageMode.set(2)` saves it at once.
/// Any thread.
template <typename T>
class Preference : public StoredPreference {
public:
    /// Brings a value that is out of range back into it, on reading and on writing.
    using Limit = T (*)(T);

    Preference(const char* key, T fallback = {}, Limit limit = nullptr, Store store = Store::Own)
        : StoredPreference(key, store), m_fallback(std::move(fallback)), m_limit(limit)
    {}

    T operator()() const
    {
        const QVariant stored = read();
        if (!stored.isValid())
            return m_fallback;
        if constexpr (std::is_enum_v<T>)
            return limited(static_cast<T>(stored.toInt()));
        else
            return limited(stored.value<T>());
    }

    void set(const T& value) const
    {
        if constexpr (std::is_enum_v<T>)
            write(static_cast<int>(limited(value)));
        else
            write(QVariant::fromValue(limited(value)));
    }

private:
    T limited(T value) const { return m_limit ? m_limit(std::move(value)) : value; }

    const T m_fallback;
    const Limit m_limit;
};

/// A setting that other processes read too.
template <typename T>
class SharedPreference : public Preference<T> {
public:
    SharedPreference(const char* key, T fallback = {})
        : Preference<T>(key, std::move(fallback), nullptr, StoredPreference::Store::Shared)
    {}
};
