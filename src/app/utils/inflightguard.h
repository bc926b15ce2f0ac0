#pragma once
#include <memory>
#include <optional>

// Lets one run of an action through at a time: a second click while a playback is being
// prepared (the access gate, the DRM grant, the player itself) starts nothing.
//
//   std::optional<InFlightGuard::Pass> pass = m_playGuard.tryEnter();
//   if (!pass) co_return;            // one is already on its way
//   ... co_await the steps ...       // the pass ends with the coroutine, on every way out
//
// The pass outlives its guard safely: a page destroyed while it waits takes the guard with it.
class InFlightGuard {
public:
    class Pass {
    public:
        Pass(Pass &&other) noexcept : m_busy(std::move(other.m_busy)) {}
        Pass &operator=(Pass &&other) noexcept {
            release();
            m_busy = std::move(other.m_busy);
            return *this;
        }
        Pass(const Pass &) = delete;
        Pass &operator=(const Pass &) = delete;
        ~Pass() { release(); }

    private:
        friend class InFlightGuard;
        explicit Pass(std::shared_ptr<bool> busy) : m_busy(std::move(busy)) { *m_busy = true; }
        void release() {
            if (m_busy) *m_busy = false;
            m_busy.reset();
        }
        std::shared_ptr<bool> m_busy;
    };

    bool busy() const { return *m_busy; }
    // A pass when nothing is in flight; none otherwise.
    std::optional<Pass> tryEnter() {
        if (*m_busy) return std::nullopt;
        return Pass(m_busy);
    }

private:
    std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
};
