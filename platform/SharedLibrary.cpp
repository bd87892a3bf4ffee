#include "platform/SharedLibrary.h"

#include "platform/Format.h"

#include <dlfcn.h>

namespace {

Error missingPart(const char* fileName, const char* detail)
{
    return {
        kPosixErrorDomain,
        ENOENT,
        formatText("TrovaneDesk could not load %@, which it needs for this. Install TrovaneDesk again to restore it.",
                   QString::fromLatin1(fileName)),
        {{"detail", QString::fromLocal8Bit(detail ? detail : "")}}};
}

} // namespace

Result<SharedLibrary> SharedLibrary::open(const char* fileName)
{
    // Its own symbols stay its own: nothing of ours is to be bound to them by accident.
    void* const handle = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return missingPart(fileName, ::dlerror());
    return SharedLibrary(handle, fileName);
}

Result<void*> SharedLibrary::address(const char* name) const
{
    ::dlerror();
    void* const found = ::dlsym(m_handle, name);
    if (!found)
        return missingPart(m_fileName, ::dlerror());
    return found;
}
