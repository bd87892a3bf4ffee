/*
 * Holds one profile for the whole program; `current` returns a copy, which a later `install` does
 * not change.
 */
#include "catalog-client/core/ClientProfile.h"

#include "platform/Guarded.h"

namespace client {
namespace {

Guarded<ClientProfile>& installedProfile()
{
    static Guarded<ClientProfile> profile;
    return profile;
}

} // namespace

ClientProfile ClientProfile::current()
{
    return installedProfile().get();
}

void ClientProfile::install(ClientProfile profile)
{
    installedProfile().set(std::move(profile));
}

} // namespace client
