#pragma once
// The scalar types of the window system, shared by the window layer, the message bus
// between programs, and every window file of the suite.
#include <cstdint>

using HWND = std::uint32_t;     // unique across the programs of one user; 0 = none
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using UCHAR = std::uint8_t;
using BOOL = std::uint32_t;
using MPARAM = std::uintptr_t;  // a number, or within one program a pointer
using MRESULT = std::uintptr_t;

constexpr HWND NULLHANDLE = 0;

// Packing of message parameters as the window system defines them: low word first.
constexpr ULONG MAKELONG(USHORT low, USHORT high) {
  return static_cast<ULONG>(low) | (static_cast<ULONG>(high) << 16);
}
constexpr USHORT SHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(mp & 0xFFFF); }
constexpr USHORT SHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>((mp >> 16) & 0xFFFF); }
constexpr MPARAM MPFROM2SHORT(USHORT low, USHORT high) { return MAKELONG(low, high); }
constexpr MPARAM MPFROMLONG(ULONG l) { return l; }
constexpr ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(mp); }
constexpr MPARAM MPVOID = 0;

constexpr ULONG WM_USER = 0x1000;
