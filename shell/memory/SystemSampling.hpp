#pragma once

#include <chrono>

#include "shell/memory/MemorySampler.hpp"

namespace velmora::base {
class WorkerThread;
}

namespace velmora::memory {

// Runs the measuring on `worker` and hands the answer back to the default main context. The
// worker must outlive the sampler's reads or be shut down first (a dropped job answers nothing).
MemorySampler::RunInBackground onWorker(base::WorkerThread& worker);

// The time the full readings of the next reading get, from the time they got last and the time
// since the last reading began. A reading that began late lost the second to the rest of its
// round (the main thread's part, the pages' answers to the rest offers): the next one halves its
// time, to no less than `floor`, and so reads fewer in full rather than start late again; while
// readings keep the second the time grows back by `floor` at a time, up to `ceiling`. A pause of
// seconds, in which the whole program stood still, says nothing of the readings and changes nothing.
std::chrono::milliseconds nextReadingBudget(std::chrono::milliseconds current, std::chrono::milliseconds sinceLastStart,
                                            std::chrono::milliseconds floor, std::chrono::milliseconds ceiling);

// Measures this process's tree under /proc, reading each process's proportional figures in full
// only when a process came or went, its own shared memory moved or its figure is a minute old, and
// only as many as fit a quarter of a second (less after readings that began late); in between each figure follows the
// process's own memory counters every second. Each reading's cost goes to the debug log.
MemorySampler::Measure systemMeasure();

}  // namespace velmora::memory
