// How an entity's typed callbacks become the generic ones.
//
//    entity -> Adapter<X>::onDevice(key) -> wrapper's onDevice(key) -> Reporter::report<A>(key) -> listener
//
// The named callbacks are forwarders. One of the macros below declares them for an attribute, as one layer of
// the adapter and one of the wrapper.
#pragma once

#include <model/internal/Description.h>
#include <vek/core/Reactor.h>
#include <vek/generic/GenericIfEntity.h>
#include <vek/generic/Wrap.h>

namespace Hardware::Mdio::Reflection {

template <class A, class Base>
class AdapterCallbacks;
template <class A, class Base>
class WrapperCallbacks;

/// The attributes that have callbacks of X's own.
template <class X>
using OwnNotifying = decltype(only<Kind::Notifying>(OwnAttributes<X>()));

template <class X>
class Forwarder : public Vek::ReactorNotifiee<typename X::Notifiee, EntityWrapper<X>> {
 protected:
   /// Calls the wrapper, unless it has died, is switched off, or was switched on only after this pass began,
   /// and keeps it alive meanwhile: its listener may release it. This observer can be on while its wrapper is
   /// off (it is switched on again when it stops being a zombie, the wrapper is not), and a wrapper that reads
   /// as off must hear nothing. The pass calls this observer also when it was unlinked and linked again after
   /// the pass had begun, but then the change is from before the wrapper was switched on.
   template <class Callback>
   void forward(Callback callback) {
      if (auto const wrapper = this->vekReactorAdapter(); wrapper && wrapper->hearsThisPass())
         callback(*wrapper);
   }
};

/// X::GenericIf_::GenericIf_Adapter_: the observer through which a wrapper hears its entity.
template <class X>
class Adapter final : public Layered<AdapterCallbacks, Forwarder<X>, OwnNotifying<X>> {
 public:
   Adapter(Vek::Ptr<X> const& entity, Vek::Ptr<EntityWrapper<X>> const& wrapper) {
      this->observe(entity, wrapper);
   }
   static Vek::Ptr<Adapter> GenericIf_Adapter_Is(Vek::Ptr<X> const& entity,
                                                 Vek::Ptr<EntityWrapper<X>> const& wrapper) {
      return Vek::make<Adapter>(entity, wrapper);
   }

   void onIsNondestructing() override {
      this->forward([](auto& wrapper) { wrapper.onIsNondestructing(); });
   }
};

template <class X>
using BaseWrapper =
      std::conditional_t<hasModelBase<X>, EntityWrapper<typename X::BaseEntity>, Vek::GenericIfEntity>;

/// The part of X's wrapper that reports changes, at once or when the framework comes back for them.
template <class X>
class Reporter : public Vek::ReactorOf<BaseWrapper<X>, X, Adapter<X>> {
   using Base = Vek::ReactorOf<BaseWrapper<X>, X, Adapter<X>>;
   using Pending = Vek::GenericIf::Pending;

 public:
   using Base::Base;

   void onIsNondestructing() { report<NondestructingAttr<X>>(); }

   void handleNotification(Vek::ActivityConfig* activity) override {
      using Attributes = AttributesOf<X, Kind::Notifying>;
      Vek::AttributeId const pending = this->pendingAttrId();
      bool const own = withAttribute(Attributes(), pending, [&]<class A>(A) {
         this->pendingAttrIdIs(Pending::none);
         this->template replay<A>(false);
      });
      if (own)
         return;
      Base::handleNotification(activity);
      if (pending == Pending::several || pending == Pending::everything)
         forEach(Attributes(), [&]<class A>(A) {
            if (this->redispatch(this->actsm()))
               this->template replay<A>(pending == Pending::everything);
         });
   }

 protected:
   /// Switching off forgets the counts with the rest of what is pending, so that a change heard later is not
   /// taken for a second one of a collection.
   void vekForgetPending() override {
      if (Adapter<X>* const adapter = this->notifiee().ptr())
         forEach(AttributesOf<X, Kind::Collection>(), [&]<class A>(A) { adapter->*A::pendingCount = 0; });
      Base::vekForgetPending();
   }

   /// A change of isNondestructing is deferred like any other, but no listener hears of it.
   template <isA<Kind::Scalar> A>
   void report() {
      if (!this->vekOnAttribute(A::id, nullptr) && isA<A, Kind::Own>)
         this->onAttribute(A::id);
   }

   template <isA<Kind::Collection> A>
   void report(typename A::Key const& key) {
      Adapter<X>& adapter = *this->notifiee();
      adapter.*A::lastKey = key;
      if (!this->vekOnAttribute(A::id, &(adapter.*A::pendingCount)))
         this->onAttribute(A::id, Vek::wrap(key, this->isConst()));
   }

 private:
   /// Delivers what was deferred of A. Only the last key is kept, so several changes are one of the whole.
   template <class A>
   void replay([[maybe_unused]] bool asWhole) {
      if constexpr (isA<A, Kind::Scalar>) {
         report<A>();
      } else {
         Adapter<X>& adapter = *this->notifiee();
         auto const count = std::exchange(adapter.*A::pendingCount, 0);
         auto const key = adapter.*A::lastKey;
         if (asWhole || count > 1)
            this->onAttribute(A::id);
         else if (count == 1)
            report<A>(key);
      }
   }
};

} // namespace Hardware::Mdio::Reflection

#define QERLIN_REFLECT_SCALAR(A, onS)                                                                          \
   template <class Base>                                                                                       \
   class Reflection::AdapterCallbacks<A, Base> : public Base {                                                 \
    public:                                                                                                    \
      void onS() override {                                                                                    \
         this->forward([](auto& wrapper) { wrapper.onS(); });                                                  \
      }                                                                                                        \
   };                                                                                                          \
   template <class Base>                                                                                       \
   class Reflection::WrapperCallbacks<A, Base> : public Base {                                                 \
    public:                                                                                                    \
      using Base::Base;                                                                                        \
      void onS() { this->template report<A>(); }                                                               \
   }

#define QERLIN_REFLECT_COLLECTION(A, onC)                                                                      \
   template <class Base>                                                                                       \
   class Reflection::AdapterCallbacks<A, Base> : public Base {                                                 \
    public:                                                                                                    \
      void onC(PassedKey<A::Key> key) override {                                                               \
         this->forward([&](auto& wrapper) { wrapper.onC(key); });                                              \
      }                                                                                                        \
      void onC() override {                                                                                    \
         this->forward([](auto& wrapper) { wrapper.onC(); });                                                  \
      }                                                                                                        \
   };                                                                                                          \
   template <class Base>                                                                                       \
   class Reflection::WrapperCallbacks<A, Base> : public Base {                                                 \
    public:                                                                                                    \
      using Base::Base;                                                                                        \
      void onC(PassedKey<A::Key> key) { this->template report<A>(key); }                                       \
      void onC() { this->onAttribute(A::id); }                                                                 \
   }
