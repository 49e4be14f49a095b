// Runs an action on every way out of a scope:
//
//    Vek::ScopeExit done([&] { busy = false; });
#pragma once

#include <utility>

namespace Vek {

template <class Action>
class [[nodiscard]] ScopeExit {
 public:
   explicit ScopeExit(Action action) : action_(std::move(action)) {}
   ScopeExit(ScopeExit const&) = delete;
   ScopeExit& operator=(ScopeExit const&) = delete;
   ~ScopeExit() { action_(); }

 private:
   Action action_;
};

} // namespace Vek
