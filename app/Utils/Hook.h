#pragma once

#include "platform/Dispatch.h"

template <typename Signature>
class Hook;

/// An operation that one feature provides and others call, without linking it. While nobody provides it, a call does
/// nothing and gives an empty value. Main thread.
template <typename Value, typename... Arguments>
class Hook<Value(Arguments...)> {
public:
    /// The operation lasts as long as `owner`.
    void provide(const QObject* owner, std::function<Value(Arguments...)> operation)
    {
        m_owner = owner;
        m_operation = std::move(operation);
    }

    bool isProvided() const { return m_operation && m_owner.isAlive(); }

    Value operator()(Arguments... arguments) const
    {
        return isProvided() ? m_operation(std::forward<Arguments>(arguments)...) : Value();
    }

private:
    dispatch::Recipient m_owner{nullptr};
    std::function<Value(Arguments...)> m_operation;
};
