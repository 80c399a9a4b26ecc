#pragma once
// The process-wide allocator setting, made once at program start.

namespace smile {

/// glibc raises its threshold for serving blocks straight from the system each time such a
/// block is freed; from then on freed pictures stay in the heaps of the threads that decoded
/// them, a dozen megabytes and more for each full-screen picture. Pinned at its starting value,
/// every picture-sized block goes back to the system when freed. Call before any thread starts.
void returnLargeBlocksToTheSystem();
/// Gives the system back the free pages inside every heap: a scene's loading and first frame
/// free tens of megabytes in small blocks between live ones, which no heap returns by itself.
/// Costs a walk over the heaps; meant for a scene change, not every frame.
void giveBackFreedMemory();

}  // namespace smile
