// The operations of the entities and their descriptors that model/ declares for the attribute log, for the two
// sources that instantiate them.
#pragma once

#include <attrlog/internal/StateAdapter.h>
#include <model/internal/Descriptor.h>

namespace Hardware::Mdio {

template <class X, class Base>
Vek::ValidPtr<AttrLog::Adapter> ModelEntity<X, Base>::vekNboAttrLogSaIs(AttrLog::Flags flags, unsigned n,
                                                                        Vek::Ptr<AttrLog::Out> const& out,
                                                                        Vek::PtrInterface* channelEntry) {
   // The cast is unchecked. It relies on X being the very class that derives from this
   // ModelEntity<X, Base>, so an entity must name itself as X there.
   return Vek::findOrCreateAdapter(static_cast<X&>(*this), flags, n, out, channelEntry);
}

template <class X>
Vek::Ptr<Vek::Entity> EntityDescriptor<X>::newEntity(Vek::Ptr<AttrLog::In> const& in, AttrLog::Flags, unsigned,
                                                     Vek::PtrInterface*) const {
   Vek::ValidPtr<AttrLog::In> const input = in;
   // std::apply spreads what readArguments returns over the parameters of X's constructor. The
   // types in Description::Constructor must therefore fit that constructor in number and order.
   // The message alone determines the new entity: the unnamed parameters have no effect here.
   return std::apply([](auto const&... each) { return Vek::make<X>(each...); },
                     AttrLog::readArguments(typename X::Description::Constructor(), *input));
}

template <class X>
void EntityDescriptor<X>::childAttrLogIs(Vek::Ptr<Vek::VekAttr const> const& attr,
                                         Vek::Ptr<Vek::PtrInterface> const& child,
                                         Vek::Ptr<AttrLog::Out> const& out) const {
   // A null attribute skips the search and goes to the base type, just like a name that X does not
   // own.
   bool const own =
         attr && anyOf(AttributesOf<X, Kind::Owning>(), [&]<class A>(A) {
            // The comma makes the lambda yield true whatever the announcement did. The matching
            // name alone decides that the attribute is X's, so the base type is not asked as well.
            // Without a match, && keeps the announcement from running.
            return attr->name().view() == A::name && (AttrLog::announceOnRequest<A>(child.ptr(), out), true);
         });
   // Only X's own list is searched above, so an inherited attribute is found by passing the
   // request up unchanged, one base type at a time.
   if (!own)
      baseType()->childAttrLogIs(attr, child, out);
}

} // namespace Hardware::Mdio

/// Instantiates the adapter and the entry points of an entity type.
#define QERLIN_LOG_ENTITY(X)                                                                                   \
   template class AttrLog::StateAdapter<X>;                                                                    \
   template Vek::ValidPtr<AttrLog::Adapter> ModelEntity<X, X::BaseEntity>::vekNboAttrLogSaIs(                  \
         AttrLog::Flags, unsigned, Vek::Ptr<AttrLog::Out> const&, Vek::PtrInterface*);                         \
   template Vek::Ptr<Vek::Entity> EntityDescriptor<X>::newEntity(Vek::Ptr<AttrLog::In> const&, AttrLog::Flags, \
                                                                 unsigned, Vek::PtrInterface*) const;          \
   template void EntityDescriptor<X>::childAttrLogIs(Vek::Ptr<Vek::VekAttr const> const&,                      \
                                                     Vek::Ptr<Vek::PtrInterface> const&,                       \
                                                     Vek::Ptr<AttrLog::Out> const&) const
