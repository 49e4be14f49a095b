// X::VekNboAttrLogSa, the state adapter of an entity type, and its notifiee. Each virtual operation folds one
// mechanism over the type's attributes. The adapter of a type with a base in the model is built on the base's.
//
// A change travels: mutator (model/internal/Change.h), notifiee, react (Writer.h), the gate (Gate.h), and then
// either the output or the flow-out (FlowOut.h), which the stages (Stages.h) write later. A record travels:
// Demuxer::receive, handleAttrDeserialization, Reader.h, mutator.
#pragma once

#include <attrlog/internal/Forwarders.h>
#include <attrlog/internal/Reader.h>
#include <attrlog/internal/Stages.h>
#include <attrlog/internal/Sweep.h>
#include <vek/core/Reactor.h>

#include <optional>

namespace Hardware::Mdio::AttrLog {

template <class A, class Base>
using NotifieeLayer = typename Forwarders<A>::template Notifiee<Base>;
template <class A, class Base>
using ReactorLayer = typename Forwarders<A>::template Reactor<Base>;

template <class X>
class VEK_EXPORT ForwardingNotifiee : public Vek::ReactorNotifiee<typename X::Notifiee, StateAdapter<X>> {
 protected:
   template <class A, class... Key>
   void forward(Key const&... key) {
      // A notification that comes when there is no adapter is dropped. Otherwise the reactor
      // decides, through its gate, whether the change goes out.
      if (auto const adapter = this->vekReactorAdapter())
         react<A>(*adapter, key...);
   }
};

/// X::VekNboAttrLogSa::VekNboAttrLogSaAdapter_
template <class X>
class VEK_EXPORT AdapterNotifiee
      : public Layered<NotifieeLayer, ForwardingNotifiee<X>, AllAttributesOf<X, Kind::Notifying>> {
 public:
   AdapterNotifiee(Ptr<X> const& entity, Ptr<StateAdapter<X>> const& adapter) {
      this->observe(entity, adapter);
   }

   // Makes the notifiee in two steps: the constructor ties it to the entity and the adapter, and
   // only then are its notifications switched on.
   static Ptr<AdapterNotifiee> VekNboAttrLogSaAdapter_Is(Ptr<X> const& entity,
                                                         Ptr<StateAdapter<X>> const& adapter) {
      auto notifiee = Vek::make<AdapterNotifiee>(entity, adapter);
      notifiee->hasNotificationActiveIs(true);
      return notifiee;
   }
};

/// Stands in for the adapter of the base type where that is Vek::Entity, with the same constructor.
class VEK_EXPORT EntityPart : public Adapter {
 public:
   EntityPart(Flags flags, Vek::Entity const*, unsigned n, Ptr<Out> const& out, Vek::PtrInterface* channelEntry)
         : Adapter(flags, n, out, channelEntry) {}
};

// A type with a base in the model derives from the base's whole state adapter, so a call to Base::
// below reaches the inherited attributes. The chain ends at EntityPart.
template <class X>
using BasePart = std::conditional_t<hasModelBase<X>, StateAdapter<typename X::BaseEntity>, EntityPart>;

template <class X>
using WithReactors = Layered<ReactorLayer, Vek::ReactorOf<BasePart<X>, X, AdapterNotifiee<X>>, Flowed<X>>;

template <class X>
class VEK_EXPORT StateAdapter : public WithReactors<X> {
   using Base = WithReactors<X>;
   using Collections = AttributesOf<X, Kind::Collection>;
   using OwningCollections = AttributesOf<X, Kind::Owning>;

 public:
   using VekNboAttrLogSaAdapter_ = AdapterNotifiee<X>;
   using FlowOut = FlowOutOf<X>;

   StateAdapter(Flags flags, Ptr<X> const& entity, unsigned n, Ptr<Out> const& out,
                Vek::PtrInterface* channelEntry)
         : Base(flags, entity.ptr(), n, out, channelEntry) {
      this->notifieeIs(VekNboAttrLogSaAdapter_::VekNboAttrLogSaAdapter_Is(entity, this));
      // Treats the mode that the adapter starts with as if it had just been set. Without the busy
      // flag this does nothing.
      followSyncMode();
   }

   Ptr<VekNboAttrLogSaAdapter_> const& vekNboAttrLogSaAdapter() const { return this->notifiee(); }
   // The static cast rests on flowOutIs, which makes flow-outs of this type. An override that made
   // another kind would break it.
   Ptr<FlowOut> flowOut() const { return static_cast<FlowOut*>(Adapter::flowOut().ptr()); }

   // Runs the base's stages, then the type's own, and returns the id to resume at, or 0 when the
   // pass is over.
   AttributeId handleAttrFlowOut(AttributeId resume) override {
      if constexpr (Flowed<X>::size == 0) {
         return Base::handleAttrFlowOut(resume);
      } else {
         static constexpr auto stages = stagesOf(Flowed<X>());
         constexpr AttributeId firstOwnId =
               hasModelBase<X> ? Vek::AttrId::firstOwn : Vek::AttrId::isNondestructing;
         Adapter::HandlingScheduledFlowOutAnchor const anchor(*this);
         beginPass(*this);
         // Ids below firstOwnId are the base's. A resume id at or above it means that the base had
         // finished in an earlier pass, and its stages are not run again.
         if (resume < firstOwnId) {
            if (AttributeId const unfinished = Base::handleAttrFlowOut(resume))
               return unfinished;
            // The base has returned 0, but the pass as a whole is not over. If the room is gone,
            // the first own id has to be returned, because 0 would lose this type's stages.
            resume = stages.front().id;
            if (!this->continueFlowOut())
               return resume;
         }
         return runStages(*this, stages, resume);
      }
   }

   // The bookmark belongs to the collection at which the flow-out stands. The level that has this
   // collection clears it, and any other level hands the call to its base.
   void freeResyncState(Ptr<Vek::NboAttrLog::FlowOut> const& flowOut) override {
      if (flowOut &&
          !withAttribute(Collections(), flowOut->attrId(), [&](auto) { flowOut->bookmarkIs(nullptr); }))
         Base::freeResyncState(flowOut);
   }

   // Writes the owned members, inherited ones first. Scalars and entries are not written at this
   // level.
   void vekInstantiateSerialize() override {
      Base::vekInstantiateSerialize();
      forEach(OwningCollections(), [&]<class A>(A) { CollectionWriter<A>::write(*this); });
   }

   // Announces the entity with the present values of its constructor attributes. The type's own
   // name comes first, then that of its model base if it has one. Without an entity nothing is
   // sent.
   void doSerializeOrphan() override {
      if (Ptr<X> const entity = this->notifier())
         [&]<class... P>(TypeList<P...>) {
            if constexpr (hasModelBase<X>)
               this->announceAsRoot({X::fwkTypeName, X::BaseEntity::fwkTypeName}, valueOf<P>(*entity)...);
            else
               this->announceAsRoot({X::fwkTypeName}, valueOf<P>(*entity)...);
         }(typename X::Description::Constructor());
   }

   // Reads one record. A null input selects apply mode, with the record taken from the
   // connection's own reverse log. An input that is passed in selects echo mode, in which the
   // entity is not changed.
   void handleAttrDeserialization(AttributeId aid, Adapter::DeserializationOptions options, unsigned n,
                                  Ptr<In> const& in) override {
      using namespace Vek::NboAttrLog::RecordId;
      Ptr<X> const entity = this->notifier();
      if (!entity || (!in && !this->streamDemuxer()))
         return;
      Ptr<In> const input = in ? in : this->nboAttrLogOut()->reverseLog();
      // Only apply mode needs this guard. The optional keeps it in place until the function
      // returns, so it covers the call to the base too.
      std::optional<Adapter::Applying> applying;
      if (!in)
         applying.emplace(*this, aid);

      // Must be made before anything is read, because it takes the unread size as the record's
      // start, and a wrapper's offsets count from there.
      Reading record(*this, *input, /*echo=*/bool(in));
      // If 7 is an owning collection and the wrapper lists -7, aid becomes -7, and the rest is
      // read as a removal from 7.
      if (OwningCollections::size != 0 && (aid == wrapper || aid == -wrapper))
         aid = record.unwrap(aid, idsOf(OwningCollections()));
      if (aid == syncMode)
         record.readSyncMode();
      else if (!readAttribute(record, *entity, aid))
         this->doBaseVekNboAttrLogSaMsg(aid, options, n, in);
   }

   void handleAttrTransaction(AttributeId aid, Transaction type, unsigned n) override {
      if (Ptr<X> const entity = this->notifier(); entity && Collections::size != 0) {
         // Tracking comes before the sweep, so the connection knows that the pass is ending before
         // removals reach any observer.
         trackFlowIn(*this, aid, type);
         withAttribute(Collections(), aid, [&]<class A>(A) { sweep<A>(*this, *entity, type); });
      }
      Base::handleAttrTransaction(aid, type, n);
   }

   Ptr<Vek::NboAttrLog::FlowOut> flowOutIs(Ptr<Out> const& out, Vek::ConnectDesc const& ends, bool flag,
                                           AttributeId start) override {
      return Vek::make<FlowOut>(out, this, ends, flag, start);
   }

   // Both signs of a collection's id lead to the same reactor, which looks the key up and writes
   // an entry or a removal by what it finds. The key must point to that collection's own key type.
   // A null key is ignored for collections.
   void doNotification(AttributeId aid, void* key) override {
      forEach(AllAttributesOf<X, Kind::Notifying>(), [&]<class A>(A) {
         if constexpr (isA<A, Kind::Scalar>) {
            if (aid == A::id)
               callReactor<A>(*this);
         } else if (key && (aid == A::id || aid == -A::id)) {
            callReactor<A>(*this, *static_cast<typename A::Key const*>(key));
         }
      });
   }

   void syncModeIs(Adapter::SyncMode mode) override {
      // The base goes first because followSyncMode reads the mode back.
      Base::syncModeIs(mode);
      followSyncMode();
   }

   // Members follow their owner: each member's adapter is remounted in turn, and its own override
   // does the same for the members below it. A member without an adapter is passed over.
   void doRemountSelf(Ptr<Out> const& out) override {
      Base::doRemountSelf(out);
      if (Ptr<X> const entity = this->notifier())
         forEach(OwningCollections(), [&]<class A>(A) {
            for (auto at = mapOf<A>(*entity).begin(); at; ++at)
               remountMember<A>(*this, at.value());
         });
   }

   // Affects scalars and entries only. For an owning collection dropReleased does nothing, so
   // owned members stay.
   void dropReleasedReferences() override {
      if (Ptr<X> const entity = this->notifier())
         forEach(AllAttributesOf<X, Kind::Notifying>(), [&]<class A>(A) { dropReleased<A>(*this, *entity); });
   }

 private:
   /// On the peer's word, resynchronizing is like a full pass over every collection, and any other mode its
   /// end.
   void followSyncMode() {
      // Only a busy adapter on a live connection follows the mode. States that compare greater
      // than lastLiveState are past use.
      auto const* const demuxer = this->streamDemuxer();
      if (!this->hasFlag(Flag::busy) || !demuxer || demuxer->state() > demuxer->lastLiveState)
         return;
      // Begin marks every element, and end removes those still marked. With three members and
      // records for two of them in between, the third is removed.
      auto const type =
            this->syncMode() == Adapter::SyncMode::resynchronizing ? Transaction::begin : Transaction::end;
      // The qualified call enters at this level. A virtual one, made from a base's followSyncMode,
      // would start again at the most derived adapter and track the same marker once more for each
      // level.
      for (AttributeId const collection : idsOf(Collections()))
         StateAdapter::handleAttrTransaction(collection, type, 0);
   }
};

} // namespace Hardware::Mdio::AttrLog
