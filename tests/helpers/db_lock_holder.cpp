// Holds a lock on a SQLite file from a process of its own, as another program would:
//
//   db_lock_holder FILE exclusive|read [SECONDS]
//
// "exclusive" takes the lock that keeps every other connection out, "read" a reader's
// lock, which lets others read but not write. Prints "locked" once it holds the lock,
// then holds it until its standard input closes, or for SECONDS when given.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc < 3 || (std::strcmp(argv[2], "exclusive") != 0 && std::strcmp(argv[2], "read") != 0)) {
        std::fprintf(stderr, "usage: %s FILE exclusive|read [SECONDS]\n", argv[0]);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], db ? sqlite3_errmsg(db) : "no memory");
        return 1;
    }
    // Whoever else holds the file now lets it go in time.
    sqlite3_busy_timeout(db, 60000);
    const bool exclusive = std::strcmp(argv[2], "exclusive") == 0;
    const char* take = exclusive ? "BEGIN EXCLUSIVE" : "BEGIN; SELECT count(*) FROM sqlite_master";
    char* error = nullptr;
    if (sqlite3_exec(db, take, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "cannot lock %s: %s\n", argv[1], error ? error : "");
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    if (argc > 3) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[3])));
    } else {
        char buffer[64];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
