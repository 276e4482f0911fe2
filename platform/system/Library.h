#pragma once

#include <QString>
#include <memory>

// A loaded shared library; unloaded when the handle goes. Only LibraryLoader opens one, so that
// every library in the process has passed its folder checks.
class Library {
public:
    Library() = default;

    bool isLoaded() const { return handle_ != nullptr; }
    // The resolved absolute path the library was loaded from.
    const QString& fileName() const { return fileName_; }
    // The address of an export, or nullptr when the library lacks it: callers must then skip the
    // call rather than make it.
    void* resolve(const char* symbol) const;
    template <typename Function>
    Function resolveAs(const char* symbol) const
    {
        return reinterpret_cast<Function>(resolve(symbol));
    }
    void unload();

private:
    friend class LibraryLoader;
    struct Closer {
        void operator()(void* handle) const;
    };
    Library(void* handle, QString fileName);

    std::unique_ptr<void, Closer> handle_;
    QString fileName_;
};
