// A message channel groups adapters. A host may give an adapter an entry, which its members' adapters share and
// in which the readers leave a mode; a Demuxer makes none itself.
#pragma once

#include <vek/core/Entity.h>
#include <vek/log/Record.h>

namespace Vek::MsgChannel {

namespace Constrainer {

class VEK_EXPORT VekEntry : public PtrInterface {
 public:
   enum class Mode : unsigned { idle = 0, entitySeen = 1, syncModeSeen = 3 };

   Mode mode() const { return mode_; }
   void modeIs(Mode mode) { mode_ = mode; }

 private:
   Mode mode_ = Mode::idle;
};

} // namespace Constrainer

/// Marks the scope in which an owner makes the member that was announced under an id. Like Vek::Expect it costs
/// nothing: the member's adapter reads its id from the input itself.
class DeserializingEidAnchor {
 public:
   DeserializingEidAnchor(EntityId const&, Entity*) noexcept {}
};

} // namespace Vek::MsgChannel
