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
   if (weak_ && notifier_)
      forgetWeakNotifier();
   return Ptr<PtrInterface const>::adopt(std::exchange(notifier_, nullptr));
}

void PtrInterface::NotifieeConst::forgetWeakNotifier() noexcept {
   *weakLink_ = nextWeak_;
   if (nextWeak_)
      nextWeak_->weakLink_ = weakLink_;
   notifier_ = nullptr;
}

} // namespace Vek
