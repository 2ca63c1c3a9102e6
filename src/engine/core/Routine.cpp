/*
 * Drives coroutines by polling: each co_await stores a condition in the promise and suspends, and
 * step() resumes the coroutine once that condition holds. A Routine owns its coroutine frame and
 * releases it on reassignment, destruction or failure.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace nc {

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    double until = Time::time() + w.seconds;
    ready = [until] { return Time::time() >= until; };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForRealSeconds w) {
    double until = Time::realtimeSinceStartup() + w.seconds;
    ready = [until] { return Time::realtimeSinceStartup() >= until; };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(const WaitForSceneLoad& w) {
    // The captured reference keeps the operation alive during the wait. A null operation counts as
    // done at the next step.
    std::shared_ptr<AsyncOperation> op = w.operation ? w.operation->shared_from_this() : nullptr;
    ready = [op] { return !op || op->isDone(); };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    ready = nullptr;
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::step() {
    if (done()) return false;
    auto& p = handle_.promise();
    if (p.ready && !p.ready()) return true;
    // Cleared before resuming, because the next co_await stores its own condition during resume().
    p.ready = nullptr;
    handle_.resume();
    // The exception was stored by unhandled_exception(). It is logged instead of rethrown to the
    // caller, and dropping the handle makes done() true from here on.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Log::error(std::string("Routine failed: ") + e.what());
        } catch (...) {
            Log::error("Routine failed");
        }
        p.error = nullptr;
        handle_.destroy();
        handle_ = {};
        return false;
    }
    return !handle_.done();
}

} // namespace nc
