#pragma once

#include "platform/Result.h"

/// A library opened while the program runs, for what only some of its work needs: a library that the program links is
/// loaded, with every library behind it, at each start, whether or not anything is done with it.
///
/// It stays loaded until the process ends, as what was taken from it may be in use anywhere until then.
class SharedLibrary {
public:
    /// Opens the library by its file name, such as "libcurl.so.4". The error says, for a user, that a part of the
    /// installation is missing; the loader's own words are in its details under "detail".
    static Result<SharedLibrary> open(const char* fileName);

    /// Sets `function` to the library's function of that name. The error is worded as `open`'s.
    template <typename Function>
    Result<> find(const char* name, Function*& function) const
    {
        const Result<void*> found = address(name);
        RETURN_IF_FAILED(found);
        function = reinterpret_cast<Function*>(*found);
        return {};
    }

private:
    SharedLibrary(void* handle, const char* fileName) : m_handle(handle), m_fileName(fileName) {}
    Result<void*> address(const char* name) const;

    void* m_handle;
    const char* m_fileName;
};
