/*
 * Looks up exports with dlsym and closes the handle with dlclose; pointers taken from resolve()
 * must not outlive it.
 */
#include "platform/system/Library.h"

#include <dlfcn.h>

void Library::Closer::operator()(void* handle) const
{
    dlclose(handle);
}

Library::Library(void* handle, QString fileName) : handle_(handle), fileName_(std::move(fileName)) {}

void* Library::resolve(const char* symbol) const
{
    return handle_ ? dlsym(handle_.get(), symbol) : nullptr;
}

void Library::unload()
{
    handle_.reset();
    fileName_.clear();
}
