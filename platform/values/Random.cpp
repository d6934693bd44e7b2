/*
 * Keeps the one generator behind a recursive lock in a function-local static, made on first use
 * and started from the clock's nanoseconds. Each free function locks it for a single call, while
 * Hold takes the lock and returns the generator until a matching Release.
 */
#include "platform/values/Random.h"

#include <chrono>
#include <mutex>

namespace {

struct Source {
    // Recursive: a thread holding the source (RandomDraws) may still draw through the functions.
    std::recursive_mutex lock;
    random_detail::Generator generator;
    Source()
    {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        generator.pcg.Restart(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    }
};

Source& TheSource()
{
    static Source source;
    return source;
}

} // namespace

namespace random_detail {

Generator& Hold()
{
    Source& s = TheSource();
    // Left locked on return: every Hold needs one Release on the same thread, since the recursive
    // mutex counts its holds.
    s.lock.lock();
    return s.generator;
}

void Release()
{
    TheSource().lock.unlock();
}

} // namespace random_detail

uint32_t RandomNext()
{
    Source& s = TheSource();
    std::lock_guard guard(s.lock);
    return s.generator.pcg.Next();
}

int32_t RandomBetween(int32_t low, int32_t high)
{
    Source& s = TheSource();
    std::lock_guard guard(s.lock);
    return s.generator.Between(low, high);
}

void RandomRestart(uint64_t start)
{
    Source& s = TheSource();
    std::lock_guard guard(s.lock);
    s.generator.pcg.Restart(start);
}

uint64_t RandomStartValue()
{
    Source& s = TheSource();
    std::lock_guard guard(s.lock);
    return s.generator.pcg.Start();
}
