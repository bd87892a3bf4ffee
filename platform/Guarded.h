#pragma once

#include <mutex>
#include <utility>

/// A value that any thread may read or change. Readers get a copy, so the lock is held only for an instant.
template <typename T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : m_value(std::move(value)) {}

    T get() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_value;
    }

    void set(T value)
    {
        const std::scoped_lock lock(m_mutex);
        std::swap(m_value, value); // the old value dies outside the lock
    }

    /// Calls `use` with the value while nobody else can touch it. `use` must be brief and must not come back here.
    template <typename Use>
    auto with(Use use)
    {
        const std::scoped_lock lock(m_mutex);
        return use(m_value);
    }

    template <typename Use>
    auto with(Use use) const
    {
        const std::scoped_lock lock(m_mutex);
        return use(m_value);
    }

    /// A copy of one member of a guarded struct: `m_fields.get(&Fields::name)`.
    template <typename Member, typename Struct>
    Member get(Member Struct::*member) const
    {
        const std::scoped_lock lock(m_mutex);
        return m_value.*member;
    }

    template <typename Member, typename Struct>
    void set(Member Struct::*member, std::type_identity_t<Member> value)
    {
        const std::scoped_lock lock(m_mutex);
        std::swap(m_value.*member, value);
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};
