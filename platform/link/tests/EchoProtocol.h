/*
 * Names the service and types the messages that both ends of a test connection share: Echo's go to
 * the service, EchoClient's one comes back to the client.
 */
#pragma once

#include "platform/link/Message.h"

namespace Echo {
inline const QString kServiceName = "com.ondrix.echo-service";
inline constexpr ipc::Message<QVariantMap(QVariantMap value)> echo{"echo"};
inline constexpr ipc::Message<void(int code)> fail{"fail"};
inline constexpr ipc::Message<void()> neverAnswer{"neverAnswer"};
inline constexpr ipc::Message<int(int number)> askBack{"askBack"};
inline constexpr ipc::Message<int()> processID{"processID"};
} // namespace Echo

namespace EchoClient {
inline constexpr ipc::Message<int(int number)> doubled{"doubled"};
} // namespace EchoClient
