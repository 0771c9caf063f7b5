#pragma once

#include <QByteArray>

// A C library opened on its first use instead of by the loader at start: the terminal's first
// frame then waits for no library it does not draw with (the broker's client with its TLS,
// the archiver, SQLite's own API). The library's functions are defined where it is used, each
// handing its call on to the library:
//
//     constexpr char kSqliteLibrary[] = "libsqlite3.so.0";
//     int sqlite3_step(sqlite3_stmt *statement)
//     {
//         return LazyLibrary::function<kSqliteLibrary, &sqlite3_step>("sqlite3_step")(statement);
//     }
//
// A library or a function that cannot be found ends the process, as the loader did at start.
class LazyLibrary
{
public:
    explicit LazyLibrary(const char *fileName);
    LazyLibrary(const LazyLibrary &) = delete;
    LazyLibrary &operator=(const LazyLibrary &) = delete;

    void *resolve(const char *name) const;

    // The library of this file name, opened once.
    template <const char *FileName>
    static const LazyLibrary &opened()
    {
        static const LazyLibrary library(FileName);
        return library;
    }

    // The library's function with the type of the definition standing in for it, found once.
    template <const char *FileName, auto Definition>
    static decltype(Definition) function(const char *name)
    {
        static const auto found = reinterpret_cast<decltype(Definition)>(opened<FileName>().resolve(name));
        return found;
    }

private:
    QByteArray m_fileName;
    void *m_handle = nullptr;
};
