// The gate through which every change passes on its way out: is it written at all, and now or later?
#pragma once

#include <attrlog/internal/FlowOut.h>

namespace Hardware::Mdio::AttrLog {

enum class Admission {
   /// Not at the moment: the sync mode is changing, or this collection is being received.
   suspended,
   /// The change is the one that the adapter's reader is making, and is not sent back.
   applied,
   /// The adapter does not write.
   silent,
   admitted,
};

/// Clears the busy flag unless the answer is `suspended`. Raises the read-only refusal for a local change on a
/// replica; `type` and `name` find the attribute's handle for that.
VEK_EXPORT Admission admit(Adapter& adapter, AttributeId id, Vek::VekType* (*type)(), std::string_view name);

template <class A>
Admission admit(Adapter& adapter) {
   return admit(adapter, A::id, &A::Owner::_fwkType, A::name);
}

/// Whether an admitted change is written now. If not, the adapter has a flow-out to remember it in.
VEK_EXPORT bool writesAtOnce(Adapter& adapter, AttributeId id, bool deferredByKey);

/// Marks the adapter's flow-out, which is made if need be, as waiting for an entity's id.
VEK_EXPORT void block(Adapter& adapter, AttributeId id);

/// Has `write` put an admitted change on the output, or marks the change dirty: when there is no room for it,
/// or none to announce an entity that it refers to.
template <class A, class Write, class... Key>
void writeOrDefer(Adapter& adapter, Write write, Key const&... key) {
   if (writesAtOnce(adapter, A::id, hasDirtyKeys<A>)) {
      markClean<A>(adapter, key...);
      try {
         Ptr<Out> const out = adapter.nboAttrLogOut();
         Vek::NboAttrLog::writeRestarting([&] { write(out); });
         return;
      } catch (Vek::EntityIdUnavailableException const&) {
         block(adapter, A::id);
      }
   }
   markDirty<A>(adapter, key...);
}

} // namespace Hardware::Mdio::AttrLog
