// The archiver's library as the crash dumps are packed with it, opened on the first call (see
// LazyLibrary): with the compression and TLS libraries it brings it is not loaded at start.
#include "core/LazyLibrary.h"

#include <zip.h>

namespace {
constexpr char kZipLibrary[] = "libzip.so.4";
} // namespace

int zip_close(zip_t *archive) { return LazyLibrary::function<kZipLibrary, &zip_close>("zip_close")(archive); }

void zip_discard(zip_t *archive) { LazyLibrary::function<kZipLibrary, &zip_discard>("zip_discard")(archive); }

zip_int64_t zip_file_add(zip_t *archive, const char *name, zip_source_t *source, zip_flags_t flags)
{
    return LazyLibrary::function<kZipLibrary, &zip_file_add>("zip_file_add")(archive, name, source, flags);
}

zip_t *zip_open(const char *path, int flags, int *error)
{
    return LazyLibrary::function<kZipLibrary, &zip_open>("zip_open")(path, flags, error);
}

zip_source_t *zip_source_file(zip_t *archive, const char *path, zip_uint64_t start, zip_int64_t length)
{
    return LazyLibrary::function<kZipLibrary, &zip_source_file>("zip_source_file")(archive, path, start, length);
}

void zip_source_free(zip_source_t *source)
{
    LazyLibrary::function<kZipLibrary, &zip_source_free>("zip_source_free")(source);
}
