// The base of every counted object: entities, collection entries, observers, adapters, wrappers, descriptors.
//
// Apart from its count (see VFPtrInterface), an object is used from one thread at a time.
#pragma once

#include <vek/core/Ptr.h>
#include <vek/core/VFPtrInterface.h>

namespace Vek {

class VekType;

class VEK_EXPORT PtrInterface : public VFPtrInterface {
 public:
   class NotifieeConst;
   class Agent;

   bool hasNotificationActive() const noexcept { return hasReferenceBits(notificationActiveBit); }
   virtual void hasNotificationActiveIs(bool active);

   /// A nondestructing object outlives its last reference. Switching that off frees an object that nobody
   /// holds.
   bool isNondestructing() const noexcept { return hasReferenceBits(nondestructingBits); }
   virtual void isNondestructingIs(bool nondestructing);

   /// Called when the last reference has gone, before the destructor. The callee may take references to the
   /// object but must not keep one.
   virtual void zeroReferencesIs(bool);
   bool isDying() const noexcept { return hasReferenceBits(dyingBit); }

   /// A mark for whoever sweeps a collection; it has no effect on the object's life.
   bool vekMarkedForDeletion() const noexcept { return hasReferenceBits(markedForDeletionBit); }
   void vekMarkedForDeletionIs(bool marked) const noexcept { referenceBitsIs(markedForDeletionBit, marked); }

   static VekType* _fwkType();
   virtual VekType* fwkType() const;

   /// Leaves every weak observer without a notifier, and then tells it (onNotifierDeath).
   ~PtrInterface() override;

 protected:
   explicit PtrInterface(std::uint32_t referenceBits = 0) noexcept : VFPtrInterface(referenceBits) {}

   /// The newest of the agents that stand for this object, or null; Agent::nextAgent() goes on to the older
   /// ones. No other observer is passed on the way.
   inline Agent const* firstAgent() const noexcept;

 private:
   void handleZeroRef() noexcept final;

   // The weak observers, linked into an observer list or not, and the agents, weak or not: the newest agent,
   // which leads the others' chain too, or the newest of the others (NotifieeConst::nextWeak_).
   mutable NotifieeConst* firstWeakObserver_ = nullptr;
};

} // namespace Vek
