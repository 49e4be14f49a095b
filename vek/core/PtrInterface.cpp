#include <vek/core/PtrInterface.h>

#include <vek/core/Assert.h>
#include <vek/core/NotifieeConst.h>

namespace Vek {

bool VFPtrInterface::enableThreadSafePointers = false;

PtrInterface::~PtrInterface() {
   VEK_ASSERT(!isDying() || references() == 0); // observers also hear what a destructor removes
   if (firstWeakObserver_) [[unlikely]]         // most objects have none, and die without a call
      NotifieeConst::notifierDies(*this);
}

void PtrInterface::hasNotificationActiveIs(bool active) {
   referenceBitsIs(notificationActiveBit, active);
}

void PtrInterface::isNondestructingIs(bool nondestructing) {
   if (nondestructing == isNondestructing())
      return;
   Ptr<PtrInterface> const lastReference(this);
   referenceBitsIs(nondestructingBits, nondestructing);
}

void PtrInterface::zeroReferencesIs(bool) {}

void PtrInterface::handleZeroRef() noexcept {
   referenceBitsIs(dyingBit, true);
   try {
      zeroReferencesIs(true);
   } catch (...) {
      // Releasing a reference can't fail, so there is nobody to hand this to.
   }
   VEK_ASSERT(references() == 0);
   delete this;
}

} // namespace Vek
