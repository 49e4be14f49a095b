// The descriptors of the built-in types, and the way from any C++ type to its descriptor.
//
//    Vek::typeOf<unsigned>() == Vek::Builtin<unsigned>::_fwkType()
//    Vek::typeOf<Vek::Ptr<Bus>>() == Bus::_fwkType()
#pragma once

#include <vek/types/VekType.h>

#include <string_view>

namespace Vek {

/// Offered for bool, int, unsigned char and unsigned int.
template <class T>
struct VEK_EXPORT Builtin {
   static constexpr std::string_view fwkTypeName = std::same_as<T, bool>            ? "bool"
                                                   : std::same_as<T, int>           ? "int"
                                                   : std::same_as<T, unsigned char> ? "U8"
                                                                                    : "U32";
   static VekType* _fwkType();
};

/// The class that has T's static fwkTypeName and _fwkType(). An enumeration specialises this.
template <class T>
struct TypeSource : std::conditional<std::integral<T>, Builtin<T>, T> {};
template <class T>
struct TypeSource<Ptr<T>> : std::remove_const<T> {};

template <class T>
VekType* typeOf() {
   return TypeSource<T>::type::_fwkType();
}

/// The fully qualified name.
template <class T>
inline constexpr std::string_view typeNameOf = TypeSource<T>::type::fwkTypeName;

/// "Bus" of "Hardware::Mdio::Bus".
constexpr std::string_view shortNameOf(std::string_view qualifiedName) {
   return qualifiedName.substr(qualifiedName.rfind(':') + 1);
}

} // namespace Vek
