// A reactor and its notifiee.
//
// State adapters and reflection wrappers are reactors: they are not in their entity's observer list themselves,
// but own a small weak observer that is, and that forwards what it hears. The two are switched on and off
// together, become zombies together and follow the same notifier. This header is that pairing, for both uses.
#pragma once

#include <vek/core/Entity.h>

namespace Vek {

/// The observer's half. Base is X::Notifiee; a derived class adds the forwarders, and its constructor ends with
/// observe().
template <class Base, class Reactor>
class VEK_EXPORT ReactorNotifiee : public Base {
 public:
   /// Passes the switch on to the reactor, unless this notifiee is a zombie.
   void hasNotificationActiveIs(bool active) override {
      if (active == this->hasNotificationActive())
         return;
      Base::hasNotificationActiveIs(active);
      if (vekReactorAdapter_ && !this->vekMarkedForDeletion())
         vekReactorAdapter_->hasNotificationActiveIs(active);
   }

   PtrInterface::NotifieeConst* vekRawReactor() const override { return vekReactorAdapter_; }

   /// A reactor that keeps its notifier (a state adapter whose peer knows its entity by an id) refuses to let
   /// its notifiee follow another, before anything changes.
   void notifierIs(Ptr<PtrInterface const> const& notifier) override {
      if constexpr (requires(Reactor const& reactor) { reactor.requireMayFollow(notifier.ptr()); })
         if (vekReactorAdapter_)
            vekReactorAdapter_->requireMayFollow(notifier.ptr());
      Base::notifierIs(notifier);
   }

   void onNotificationException(AttributeId id) override {
      if (auto const reactor = vekReactorAdapter())
         reactor->onNotificationException(id);
   }

   void onZeroReferences() override {
      if (auto const reactor = vekReactorAdapter())
         reactor->onZeroReferences();
      hasNotificationActiveIs(false);
   }

   /// Switches first and marks afterwards. So entering the zombie state switches the reactor off too, but
   /// leaving it does not switch the reactor on.
   virtual void vekDoZombieReactors(bool zombie) {
      if (zombie == this->vekMarkedForDeletion())
         return;
      if (this->rawNotifier())
         hasNotificationActiveIs(!zombie);
      this->vekMarkedForDeletionIs(zombie);
   }

   /// The reactor; null once it has died. The back pointer holds no count.
   Ptr<Reactor> vekReactorAdapter() const { return vekReactorAdapter_; }
   void vekReactorAdapterIs(Ptr<Reactor> const& reactor) { vekReactorAdapter_ = reactor.ptr(); }

 protected:
   /// A reactor that stands for its entity (a state adapter) and would be the entity's second on its
   /// connection is refused before anything changes, as a move onto such an entity is.
   void observe(Ptr<PtrInterface const> const& entity, Ptr<Reactor> const& reactor) {
      if constexpr (requires { reactor->requireMayMoveTo(entity.ptr()); })
         reactor->requireMayMoveTo(entity.ptr());
      vekReactorAdapterIs(reactor);
      this->isWeakReferenceIs(true);
      this->isRegisteredNotifieeIs(true);
      this->notifierIs(entity);
   }

 private:
   Reactor* vekReactorAdapter_ = nullptr;
};

/// The reactor's half, for entities of type X. Base is the reactor's framework base, or the reactor of X's base
/// type; in that case Base's own notifiee stays with it, but out of the observer list.
template <class Base, class X, class Notifiee>
class VEK_EXPORT ReactorOf : public Base {
 public:
   using Base::Base;

   void hasNotificationActiveIs(bool active) override {
      if (active == this->hasNotificationActive())
         return;
      Base::hasNotificationActiveIs(active);
      if (notifiee_)
         notifiee_->hasNotificationActiveIs(active);
   }

   /// A notification pass may still hold the notifiee; it forwards nothing from here on, and asks the reactor
   /// nothing.
   ~ReactorOf() override {
      if (!notifiee_)
         return;
      notifiee_->vekReactorAdapterIs(nullptr);
      notifiee_->isRegisteredNotifieeIs(false);
      notifiee_->notifierIs(nullptr);
   }

   Ptr<X> notifier() const { return rawEntity(); }
   /// An object that is no X counts as null. A reactor that may refuse to follow it (a state adapter) is
   /// asked before anything changes.
   void notifierIs(Ptr<PtrInterface const> const& notifier) override {
      Ptr<PtrInterface const> const entity = narrow<X const>(notifier.ptr());
      if constexpr (requires { this->requireMayMoveTo(entity.ptr()); })
         this->requireMayMoveTo(entity.ptr());
      notifiee_->notifierIs(entity);
      PtrInterface::NotifieeConst::notifierIs(entity);
      this->isRegisteredNotifieeIs(false);
   }

   void vekDoZombieReactors(bool zombie) override {
      if (zombie == this->vekMarkedForDeletion())
         return;
      if (notifiee_)
         notifiee_->vekDoZombieReactors(zombie);
      this->vekMarkedForDeletionIs(zombie);
   }

   Ptr<Notifiee> const& notifiee() const { return notifiee_; }

 protected:
   X* rawEntity() const { return const_cast<X*>(static_cast<X const*>(this->rawNotifier())); }

   /// Ends the reactor's construction: keeps the notifiee, and takes its notifier for the reactor's own.
   void notifieeIs(Ptr<Notifiee> notifiee) {
      notifiee_ = std::move(notifiee);
      if constexpr (requires(Base & base) { base.notifiee(); })
         Base::notifiee()->isRegisteredNotifieeIs(false);
      PtrInterface::NotifieeConst::notifierIs(notifiee_->rawNotifier());
   }

 private:
   Ptr<Notifiee> notifiee_;
};

} // namespace Vek
