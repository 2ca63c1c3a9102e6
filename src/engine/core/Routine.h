#pragma once

#include "engine/core/Coroutine.h"
#include <exception>
#include <functional>
#include <memory>

namespace nc {

class AsyncOperation;

// What a routine waits for between resumptions. Evaluated once per frame.
struct WaitForSeconds {
    float seconds; // game time
};
struct WaitForRealSeconds {
    float seconds;
};
// Holds a plain pointer: objects with destructors must not live across a
// suspension point (GCC 12 destroys such temporaries twice); the routine keeps
// its own reference to the operation while it waits.
struct WaitForSceneLoad {
    WaitForSceneLoad(const std::shared_ptr<AsyncOperation>& op) : operation(op.get()) {}
    AsyncOperation* operation;
};
struct NextFrame {};

// A coroutine resumed once per frame by its scene:
//   Routine fade() { co_await WaitForSeconds{1}; ... }
class Routine {
public:
    struct promise_type {
        std::function<bool()> ready; // empty: resume next frame
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForRealSeconds w);
        std::suspend_always await_transform(const WaitForSceneLoad& w);
        std::suspend_always await_transform(NextFrame);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !handle_ || handle_.done(); }
    // Resumes when its wait is over. Returns false once finished.
    bool step();

private:
    Handle handle_{};
};

// Identifies a running routine so that it can be stopped.
using RoutineHandle = long;

} // namespace nc
