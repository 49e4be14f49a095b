// The identifier types on the attribute log: one byte each.
#pragma once

#include <model/Values.h>
#include <vek/log/Out.h>

namespace Hardware::Mdio {

template <class V>
ByteId<V>::ByteId(Vek::NboAttrLog::In* in, Vek::StreamBogon) : value(in->nextU8()) {}

template <class V>
Vek::Ptr<Vek::NboAttrLog::Out> const& operator<<(Vek::Ptr<Vek::NboAttrLog::Out> const& out,
                                                 ByteId<V> const& id) {
   return out << id.value;
}

} // namespace Hardware::Mdio
