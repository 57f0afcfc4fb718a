/*
 * Takes the second number of /proc/self/statm, the resident pages, and scales it: 500 pages of
 * 4096 bytes are 500 * 4 = 2000 KiB.
 */
#include "app/sim/SystemInfo.h"

#include <fstream>

#include <unistd.h>

namespace drill {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace drill
