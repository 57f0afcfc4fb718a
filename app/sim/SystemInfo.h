#pragma once
// What the simulation asks of the operating system about itself.

namespace drill {

// Resident memory of this process in KiB, or 0 where the system does not say.
long residentKiB();

}  // namespace drill
