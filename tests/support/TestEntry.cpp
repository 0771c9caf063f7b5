#include "support/TestEntry.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Entry
{
    std::string name;
    TestEntry::Run run;
};

// Filled by the tests' static initialisers, before main().
std::vector<Entry> &entries()
{
    static std::vector<Entry> all;
    return all;
}

} // namespace

bool TestEntry::add(const char *file, Run run)
{
    std::string name(file);
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const auto dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    entries().push_back({name, run});
    return true;
}

int main(int argc, char *argv[])
{
    std::vector<Entry> &all = entries();
    if (all.size() == 1)
        return all.front().run(argc, argv);
    if (argc >= 2) {
        for (Entry &entry : all) {
            if (entry.name != argv[1])
                continue;
            // The test starts under its own name, which Qt takes for the application's.
            std::vector<char *> args{entry.name.data()};
            args.insert(args.end(), argv + 2, argv + argc);
            args.push_back(nullptr);
            return entry.run(argc - 1, args.data());
        }
    }
    std::fprintf(stderr, "Usage: %s <test> [Qt Test options]\nTests:\n", argc > 0 ? argv[0] : "tests");
    for (const Entry &entry : all)
        std::fprintf(stderr, "  %s\n", entry.name.c_str());
    return 2;
}
