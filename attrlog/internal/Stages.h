// A flow-out pass: one stage per replicated attribute, in id order, until there is no room or a record is
// blocked.
#pragma once

#include <attrlog/internal/CollectionWriter.h>

#include <array>
#include <span>

namespace Hardware::Mdio::AttrLog {

struct Stage {
   AttributeId id;
   bool isCollection;
   /// Writes what the attribute owes; false if a collection was cut short.
   bool (*run)(Adapter&);
};

template <class A>
bool runStage(Adapter& adapter) {
   if constexpr (hasDirtyKeys<A>)
      return CollectionWriter<A>::write(adapter);
   Ptr<FlowOutOf<typename A::Owner>> const flowOut = flowOutOf<A>(adapter);
   if (!flowOut->template bit<A>())
      return true;
   if constexpr (isA<A, Kind::Scalar>) {
      callReactor<A>(adapter);
      return true;
   } else {
      bool const complete = CollectionWriter<A>::write(adapter);
      flowOut->template bitIs<A>(!complete);
      return complete;
   }
}

template <class... A>
constexpr std::array<Stage, sizeof...(A)> stagesOf(TypeList<A...>) {
   return {Stage{A::id, isA<A, Kind::Collection>, runStage<A>}...};
}

/// What every pass does first: forgets that the last one was blocked, and sends the pending abort markers.
VEK_EXPORT void beginPass(Adapter& adapter);

/// Runs the stages from the one whose id is `resume`. Returns the id at which to go on; 0 at the end, and when
/// there is no such stage.
VEK_EXPORT AttributeId runStages(Adapter& adapter, std::span<Stage const> stages, AttributeId resume);

} // namespace Hardware::Mdio::AttrLog
