// Attribute identifiers, and those that mean the same in every entity type.
#pragma once

#include <cstdint>

namespace Vek {

using AttributeId = std::int32_t;

namespace AttrId {
inline constexpr AttributeId fwkKey = 0;
inline constexpr AttributeId name = 1;
inline constexpr AttributeId parent = 2;
/// Not an attribute: the event of an entity losing its last reference.
inline constexpr AttributeId zeroReferences = 5;
inline constexpr AttributeId isNondestructing = 6;
inline constexpr AttributeId vekHasAttrLogInterface = 154;
/// A type's own attributes are numbered from here.
inline constexpr AttributeId firstOwn = 0x102;
} // namespace AttrId

} // namespace Vek
