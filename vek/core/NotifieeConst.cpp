#include <vek/core/NotifieeConst.h>

namespace Vek {

PtrInterface::NotifieeConst::~NotifieeConst() {
   releaseNotifier();
}

void PtrInterface::NotifieeConst::hasNotificationActiveIs(bool active) {
   if (active == hasNotificationActive())
      return;
   PtrInterface::hasNotificationActiveIs(active);
   if (!active) {
      flagIs(Vek_BitSet::wasRegistered, registered_);
      isRegisteredNotifieeIs(false);
   } else if (hasFlag(Vek_BitSet::wasRegistered)) {
      isRegisteredNotifieeIs(true);
   }
}

void PtrInterface::NotifieeConst::notifierIs(Ptr<PtrInterface const> const& notifier) {
   if (notifier == notifier_)
      return;
   auto const old = releaseNotifier();
   holdNotifier(notifier.ptr());
}

void PtrInterface::NotifieeConst::isWeakReferenceIs(bool weak) {
   if (weak == weak_)
      return;
   PtrInterface const* const notifier = notifier_;
   auto const count = releaseNotifier();
   weak_ = weak;
   holdNotifier(notifier);
}

void PtrInterface::NotifieeConst::holdNotifier(PtrInterface const* notifier) noexcept {
   notifier_ = notifier;
   if (!notifier)
      return;
   if (!weak_) {
      notifier->newRef();
      return;
   }
   weakLink_ = &notifier->firstWeakObserver_;
   nextWeak_ = std::exchange(*weakLink_, this);
   if (nextWeak_)
      nextWeak_->weakLink_ = &nextWeak_;
}

Ptr<PtrInterface const> PtrInterface::NotifieeConst::releaseNotifier() noexcept {
   if (weakLink_)
      leaveWeakList();
   PtrInterface const* const notifier = std::exchange(notifier_, nullptr);
   return Ptr<PtrInterface const>::adopt(weak_ ? nullptr : notifier);
}

void PtrInterface::NotifieeConst::leaveWeakList() noexcept {
   *weakLink_ = nextWeak_;
   if (nextWeak_)
      nextWeak_->weakLink_ = weakLink_;
   nextWeak_ = nullptr;
   weakLink_ = nullptr;
}

void PtrInterface::NotifieeConst::notifierDies(NotifieeConst*& firstWeak) noexcept {
   // All are left without the notifier before any hears of it: one may destroy another meanwhile, and that must
   // not reach the notifier, which is being taken apart. Until it is told, each stays in the list, which one
   // that is destroyed or given another notifier meanwhile leaves.
   for (NotifieeConst* observer = firstWeak; observer; observer = observer->nextWeak_)
      observer->notifier_ = nullptr;
   while (NotifieeConst* const observer = firstWeak) {
      observer->leaveWeakList();
      try {
         observer->onNotifierDeath();
      } catch (...) {
         // A death can't fail, and there is nobody to hand this to.
      }
   }
}

} // namespace Vek
