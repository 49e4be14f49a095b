// X::VekNboAttrLogSa::FlowOut: what an adapter still owes its peer.
//
// Each replicated attribute has one bit of a word, in id order. For a scalar and for a value map the bit says
// "dirty". For any other collection it says "has synced", that is, no full pass is owed, and a set holds the
// keys that have changed since. So a change that repeats before it is written costs nothing more.
#pragma once

#include <attrlog/internal/Basics.h>

#include <variant>

namespace Hardware::Mdio::AttrLog {

template <class A>
concept hasDirtyKeys = isA<A, Kind::Collection> && !isA<A, Kind::Values>;

template <class A>
inline constexpr std::uint32_t bitOf = 1u << indexOf<A>(Flowed<typename A::Owner>());

class VEK_EXPORT DirtyBits {
 public:
   operator std::uint32_t() const { return word_; }
   void bitIs(std::uint32_t bit, bool on) { word_ = on ? word_ | bit : word_ & ~bit; }

 private:
   std::uint32_t word_ = 0;
};

template <class Key>
class VEK_EXPORT DirtyKey : public Vek::MapEntry<DirtyKey<Key>, Key, bool> {
 public:
   using DirtyKey::MapEntry::MapEntry;
};

template <class Key>
class VEK_EXPORT DirtyKeySet : public Vek::HashMap<DirtyKey<Key>, Key, bool> {
 public:
   /// Does not look for the key.
   Ptr<DirtyKey<Key>> add(Key const& key, bool value) {
      auto entry = Vek::make<DirtyKey<Key>>(key, value);
      this->insert(entry);
      return entry;
   }
   void set(Key const& key, bool value) {
      if (auto* const entry = this->find(key))
         entry->valueIs(value);
      else
         add(key, value);
   }
   /// Returns the value that the entry had; false when there is none.
   bool take(DirtyKey<Key> const* entry) {
      auto const removed = this->remove(entry);
      return removed && removed->value();
   }
   bool take(Key const& key) { return take(this->find(key)); }
};

template <class A, class Base>
using WordLayer = typename Forwarders<A>::template Word<Base>;
template <class A, class Base>
using FlowOutLayer = typename Forwarders<A>::template FlowOut<Base>;

/// X's word, with a named setter for each bit.
template <class X>
using DirtyWord = Layered<WordLayer, DirtyBits, Flowed<X>>;

template <class A>
struct KeysOf : std::type_identity<std::monostate> {};
template <hasDirtyKeys A>
struct KeysOf<A> : std::type_identity<DirtyKeySet<typename A::Key>> {};

/// The state of X's own attributes. Base is the flow-out class of X's base type.
template <class X, class Base, class Attributes = Flowed<X>>
class FlowOutState;

template <class X, class Base, class... Attributes>
class VEK_EXPORT FlowOutState<X, Base, TypeList<Attributes...>> : public Base {
 public:
   /// Owes the attributes from `start` upward, taken as unsigned numbers.
   FlowOutState(Ptr<Out> const& out, Ptr<Adapter> const& adapter, Vek::ConnectDesc const& ends, bool flag,
                AttributeId start)
         : Base(out, adapter, ends, flag, start) {
      auto const owes = [&](std::uint32_t id) { return static_cast<std::uint32_t>(start) <= id; };
      (bitIs<Attributes>(owes(Attributes::id) != hasDirtyKeys<Attributes>), ...);
   }

   bool hasDirtyAttributes() const override {
      return Base::hasDirtyAttributes() || (owes<Attributes>() || ...);
   }

   template <class A>
   bool bit() const {
      return (word_ & bitOf<A>) != 0;
   }
   template <class A>
   void bitIs(bool on) {
      word_.bitIs(bitOf<A>, on);
   }
   template <hasDirtyKeys A>
   auto& dirtyKeys() {
      return std::get<indexOf<A>(Flowed<X>())>(keys_);
   }

 protected:
   DirtyWord<X> word_;

 private:
   template <class A>
   bool owes() const {
      if constexpr (hasDirtyKeys<A>)
         return !bit<A>() || !std::get<indexOf<A>(Flowed<X>())>(keys_).empty();
      else
         return bit<A>();
   }

   [[no_unique_address]] std::tuple<typename KeysOf<Attributes>::type...> keys_;
};

/// The flow-out of a type that derives from Vek::Entity.
template <class X>
class VEK_EXPORT FirstFlowOut
      : public Layered<FlowOutLayer, FlowOutState<X, Vek::NboAttrLog::FlowOut>, Flowed<X>> {
   using Base = Layered<FlowOutLayer, FlowOutState<X, Vek::NboAttrLog::FlowOut>, Flowed<X>>;

 public:
   using Base::Base;
   using VekDirtyBitSet0 = DirtyWord<X>;
   VekDirtyBitSet0& vekDirtyBitSet0() { return this->word_; }
};

/// The flow-out of a type that derives from one of those and replicates more: it adds a second word.
template <class X, class First = FirstFlowOut<typename X::BaseEntity>>
class VEK_EXPORT SecondFlowOut : public Layered<FlowOutLayer, FlowOutState<X, First>, Flowed<X>> {
   using Base = Layered<FlowOutLayer, FlowOutState<X, First>, Flowed<X>>;

 public:
   using Base::Base;
   using VekDirtyBitSet1 = DirtyWord<X>;
   VekDirtyBitSet1& vekDirtyBitSet1() { return this->word_; }
};

template <class X>
using FlowOutOf = std::conditional_t<
      !hasModelBase<X>, FirstFlowOut<X>,
      std::conditional_t<Flowed<X>::size == 0, FirstFlowOut<typename X::BaseEntity>, SecondFlowOut<X>>>;

/// The adapter's flow-out as the class that has A's state, or null. It is always one that the adapter made.
template <class A>
FlowOutOf<typename A::Owner>* flowOutOf(Adapter const& adapter) {
   return static_cast<FlowOutOf<typename A::Owner>*>(adapter.flowOut().ptr());
}

/// Remembers a change of A, or of the element under `key`, in the adapter's flow-out if it has one.
template <class A, class... Key>
void markDirty(Adapter& adapter, [[maybe_unused]] Key const&... key) {
   auto* const flowOut = flowOutOf<A>(adapter);
   if (!flowOut)
      return;
   if constexpr (hasDirtyKeys<A>) {
      flowOut->template dirtyKeys<A>().set(key..., true);
   } else {
      flowOut->template bitIs<A>(true);
      // A value map's interrupted pass may be past this entry, and would clear the bit at its end: it starts
      // over.
      if (flowOut->hasBookmarkOf(A::id)) {
         flowOut->pendingAbortIs(A::id);
         flowOut->bookmarkIs(nullptr);
      }
   }
}

/// Forgets it again. A value map's bit stands for all its entries, so only its full pass clears that.
template <class A, class... Key>
void markClean(Adapter& adapter, [[maybe_unused]] Key const&... key) {
   if (auto* const flowOut = flowOutOf<A>(adapter)) {
      if constexpr (hasDirtyKeys<A>)
         flowOut->template dirtyKeys<A>().take(key...);
      else if constexpr (isA<A, Kind::Scalar>)
         flowOut->template bitIs<A>(false);
   }
}

} // namespace Hardware::Mdio::AttrLog
