// Holds the lock of an address book for the tests, as a running copy of the program does.
//
//   vexal_lock_holder DBZFILE
//
// Writes one line to stdout: "taken", "held <pid>" or "failed <why>"; then keeps the lock
// until its standard input closes (or it is killed), and ends.

#include "store/BookLock.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DBZFILE\n", argv[0]);
        return 2;
    }
    vexal::store::BookLock lock(QString::fromLocal8Bit(argv[1]));
    switch (lock.tryTake()) {
    case vexal::store::LockOutcome::Taken:
        std::printf("taken\n");
        break;
    case vexal::store::LockOutcome::Held:
        std::printf("held %lld\n", static_cast<long long>(lock.holder().pid));
        break;
    case vexal::store::LockOutcome::Failed:
        std::printf("failed %s\n", lock.error().toLocal8Bit().constData());
        break;
    }
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}
