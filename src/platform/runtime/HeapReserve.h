// The process heap's memory policy, and room made on it ahead of a large read. The first use of
// each 4 KB page of new memory costs the kernel a page fault; on a virtual machine a fault costs
// tens of microseconds, more than the work done in the page. A read of every account of a
// 30,000-account ledger fills some 60 MB of small pieces (rows read, caches, the window's rows)
// and would take 15,000 faults one page at a time; made ready in one request, the same pages
// cost a small part of that. Memory freed is kept by the process for the next read instead of
// being handed back to the system and faulted in again.
#pragma once

#include <cstddef>

namespace kv {

// Keeps freed heap memory in the process (up to 320 MB at the heap's top) and serves pieces of
// up to 32 MB from the heap, where freed ones are used again. Made once; ReserveHeap makes it too.
void KeepFreedHeap();

// Makes `bytes` of the heap's free memory ready for use (its pages backed, as huge pages where the
// system has them) in one request per 16 MB, so the pieces allocated next take no page fault
// each; at most 256 MB, which the heap keeps when freed, and nothing for less than 4 MB. Memory
// freed inside the heap counts towards it; nothing is done when the system cannot back memory in
// advance.
void ReserveHeap(std::size_t bytes);

}  // namespace kv
