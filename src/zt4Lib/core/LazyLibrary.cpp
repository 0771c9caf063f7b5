#include "LazyLibrary.h"

#include <QtGlobal>

#include <dlfcn.h>

LazyLibrary::LazyLibrary(const char *fileName)
    : m_fileName(fileName),
      m_handle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        qFatal("cannot load %s: %s", fileName, dlerror());
}

void *LazyLibrary::resolve(const char *name) const
{
    // The handle's own definition, never the one standing in for it in this program.
    void *address = dlsym(m_handle, name);
    if (!address)
        qFatal("%s has no %s: %s", m_fileName.constData(), name, dlerror());
    return address;
}
