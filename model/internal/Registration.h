// Describing a model to the framework's registry, from the attribute descriptions.
#pragma once

#include <model/internal/Description.h>
#include <vek/types/Builtin.h>
#include <vek/types/IntrospectionReactor.h>

#include <algorithm>
#include <array>

namespace Hardware::Mdio::Registration {

using Vek::IntrospectionReactor;
using Vek::VekAttr;
using Vek::VekType;
using Introspection = VekAttr::VekAttrIntrospectionFlags;

// Starts from readable and adds a group of bits for each kind that A belongs to. Accelerator's id,
// a Parameter, ends up readable, visible, declared, stored, state, constructorParameter and fixed.
template <class A>
constexpr VekAttr::AttrFlags flagsOf() {
   using namespace Vek::AttrFlag;
   constexpr auto changes = writable | hasMutator | notifies;
   constexpr auto held = declared | stored | state;
   auto flags = readable;
   auto const add = [&](bool applies, VekAttr::AttrFlags bits) { flags = applies ? flags | bits : flags; };
   add(A::id != Vek::AttrId::isNondestructing, visible);
   add(A::id == Vek::AttrId::isNondestructing, frameworkState | changes);
   add(A::id == Vek::AttrId::vekHasAttrLogInterface, frameworkState | declared);
   add(isA<A, Kind::Key>, state);
   add(isA<A, Kind::Parameter>, held | constructorParameter | fixed);
   // Both kinds are required: a notifying attribute without Kind::Own gets none of these bits from
   // this line.
   add(isA<A, Kind::Notifying> && isA<A, Kind::Own>, held | changes);
   add(isA<A, Kind::Function>, declared);
   add(isA<A, Kind::Collection>, keyed);
   add(isA<A, Kind::Owning>, owning);
   add(Vek::isPtr<typename A::Value>, entityValued);
   // This has to be if constexpr, because A::Argument is named only for functions. AccelBlock's
   // node takes no argument and stays unkeyed, while Accelerator's bitsFromBusSpeed becomes keyed.
   if constexpr (isA<A, Kind::Function>)
      add(!std::is_void_v<typename A::Argument>, keyed);
   return flags;
}

// Stored wins over everything else. AccelBlock's node is declared without state or key, so it is
// computed; an enumerator is declared too, but its enumerator bit makes the answer none.
constexpr Introspection introspectionOf(VekAttr::AttrFlags flags) {
   using namespace Vek::AttrFlag;
   if (flags.has(stored))
      return Introspection::stored;
   bool const computed =
         flags.has(declared) && !flags.has(state) && !flags.has(keyed) && !flags.has(enumerator);
   return computed ? Introspection::computed : Introspection::none;
}

// Collections are tested first because flagsOf marks them keyed as well, and the second branch
// reads A::Argument. An unkeyed attribute gives null.
template <class A>
VekType* keyTypeOf() {
   if constexpr (isA<A, Kind::Collection>)
      return Vek::typeOf<typename A::Key>();
   else if constexpr (flagsOf<A>().has(Vek::AttrFlag::keyed))
      return Vek::typeOf<typename A::Argument>();
   else
      return nullptr;
}

inline void define(IntrospectionReactor& reactor, VekType* type, Vek::Name const& name, Vek::AttributeId id,
                   VekAttr::AttrFlags flags, VekType* valueType, VekType* keyType = nullptr) {
   reactor.defNoninstantiatingAttr(type, name, valueType, keyType, flags, introspectionOf(flags), id);
}

/// Enters an attribute that was not made with define().
inline void enter(IntrospectionReactor& reactor, VekType* type, Vek::Ptr<VekAttr> const& attr) {
   // registerEntity of a derived type reads this queue through baseType(), so an attribute missing
   // from it would not be inherited.
   type->attributeQEnq(attr);
   reactor.handleAttr(attr);
   reactor.handleAttrContextExit();
}

// An attribute without a key attribute is defined in one call. Otherwise the VekAttr is built by
// hand, since define() has no parameter for a key attribute, and is then entered.
template <class A>
void registerAttribute(IntrospectionReactor& reactor, VekType* type) {
   VekType* const valueType = Vek::typeOf<typename A::Value>();
   if constexpr (!hasKeyAttribute<A>) {
      define(reactor, type, A::name, A::id, flagsOf<A>(), valueType, keyTypeOf<A>());
   } else {
      Vek::VekTypeAttr& table = *type->type_Attr();
      table.attrDel(A::name);
      auto const keyAttr = table.attr(A::KeyAttribute::name);
      auto const attr = table.attrIs(A::name, valueType, keyAttr.ptr(), nullptr, flagsOf<A>(), A::id);
      attr->keyTypeIs(keyTypeOf<A>());
      // Records what it takes to make a member, in argument order: for Engine's accel these are
      // id, offset and interruptCtrl. Names and types go into two parallel queues, so each pass
      // must add to both.
      if constexpr (isA<A, Kind::Owning>)
         forEach(typename A::Arguments(), [&]<class P>(P) {
            attr->memberArgNameQEnq(P::name);
            attr->memberArgTypeQEnq(Vek::typeNameOf<typename P::Value>);
         });
      attr->keyAttrNameIs(A::KeyAttribute::name);
      if constexpr (isA<A, Kind::Owning>)
         attr->ownedFlagsIs(0);
      attr->collectionFlagsIs(VekAttr::keyedByMemberAttribute);
      // Entered last, so that the reactor is handed an attribute whose key, arguments and flags
      // are already set.
      enter(reactor, type, attr);
   }
}

template <class X>
void registerEntity(IntrospectionReactor& reactor, VekType* type) {
   type->isEntityIs(true);
   type->hasGenericIfSupportIs(true);
   forEach(typename X::Description::Constructor(), [&]<class P>(P) {
      type->constructorArgNameQEnq(P::name);
      type->constructorArgTypeQEnq(Vek::typeNameOf<typename P::Value>);
   });
   // The base's queue is copied as it stands now, so a base from the same model must come before X
   // in the ModelTypes list.
   for (auto const& attr : type->baseType()->attributeQ())
      enter(reactor, type, attr->inheritedAttr(type));
   forEach(AttributesOf<X>(), [&]<class A>(A) { registerAttribute<A>(reactor, type); });
}

template <class V>
void registerValue(IntrospectionReactor& reactor, VekType* type) {
   using namespace Vek::AttrFlag;
   constexpr auto common = readable | declared | visible;
   type->isValueIs(true);
   // The flags are a reference and are changed in place, so the type's write constraints have to
   // be run by hand afterwards. Nothing is done if the bit is already set.
   if (auto& flags = type->typeFlags().first;
       std::is_enum_v<V> && !(flags & VekType::VekTypeFlags::enumeration)) {
      flags |= VekType::VekTypeFlags::enumeration;
      type->typeFlagsDoEmbeddedWriteConstraints();
   }
   type->hasGenericIfSupportIs(true);
   if constexpr (std::is_enum_v<V>) {
      // The enumerators are listed by hand, so a new one must be added here. Each one's value also
      // serves as its attribute id.
      for (V const each : {clause22, clause45})
         define(reactor, type, stringValue(each), each, common | enumerator | fixed, type);
   } else {
      using Byte = decltype(V::value);
      constexpr auto byte = common | state | (isMaskable<V> ? writable | inPlace : fixed);
      type->constructorArgNameQEnq("value");
      type->constructorArgTypeQEnq(Vek::typeNameOf<Byte>);
      define(reactor, type, "value", ValueAttrId::value, byte | stored | constructorParameter,
             Vek::typeOf<Byte>());
      if constexpr (hasHashAttribute<V>)
         define(reactor, type, "hash", ValueAttrId::hash, byte, Vek::typeOf<Byte>());
   }
   // Looks the attribute up by name, so it must come after the definitions above.
   type->valAttrIs(type->type_Attr()->attr("value").ptr());
}

/// Descriptors are made in the alphabetical order of their names, which a base's list of derived types shows.
template <class... Types>
void makeDescriptors(ModelTypes<Types...>) {
   // Holds only the addresses of the typeOf functions; no descriptor is asked for until the names
   // are sorted.
   std::array requests{std::pair(Vek::typeNameOf<Types>, &Vek::typeOf<Types>)...};
   std::ranges::sort(requests, {}, [](auto const& request) { return request.first; });
   for (auto const& request : requests)
      request.second();
}

template <class Model>
void registerModel() {
   // One flag for each Model, since this is a template: the two models register independently.
   static bool registered = false;
   if (registered)
      return;
   auto const reactor = IntrospectionReactor::global();
   // The flag is still false here, so a call made before the registry is ready leaves a later call
   // free to try again.
   if (!reactor->ready())
      return;
   registered = true; // first, since asking for a descriptor comes back here
   makeDescriptors(Model());
   reactor->handleNameSpace("Hardware");
   reactor->handleNameSpace("Mdio");
   forEach(Model(), [&]<class X>(std::type_identity<X>) {
      VekType* const type = Vek::typeOf<X>();
      reactor->handleType(type, type->baseType());
      type->sizeIs(sizeof(X));
      if constexpr (isEntityType<X>)
         registerEntity<X>(*reactor, type);
      else
         registerValue<X>(*reactor, type);
      reactor->handleScopeExit();
   });
   // These two close the Mdio and Hardware namespaces; each type has closed its own scope in the
   // loop.
   reactor->handleScopeExit();
   reactor->handleScopeExit();
}

} // namespace Hardware::Mdio::Registration
