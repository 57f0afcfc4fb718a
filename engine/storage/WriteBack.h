#pragma once
// Files the game writes in a browser live in memory until the page writes them back to the
// browser's own storage (IndexedDB). Whatever commits a write (a store's save, an appended
// event) calls writeBack() after it; the page batches the calls. Elsewhere the file system is
// the storage and this does nothing.

namespace engine {

void writeBack();

}  // namespace engine
