#pragma once
// The messages that the test program bus_peer answers.
#include "platform/pm/pmtypes.h"

namespace peer {
constexpr ULONG kPing = WM_USER + 0x100;         // answers mp1 + 1
constexpr ULONG kCallBack = WM_USER + 0x101;     // sends kEcho(mp1) to the caller, answers 1000 + its answer
constexpr ULONG kEcho = WM_USER + 0x102;         // handled by the test program
constexpr ULONG kOrder = WM_USER + 0x103;        // mp1: running number from 0
constexpr ULONG kOrderReport = WM_USER + 0x104;  // count seen, or 0x80000000 | first number out of order
constexpr ULONG kDie = WM_USER + 0x105;          // the peer kills itself while handling it
constexpr ULONG kReleasedHandle = WM_USER + 0x106;
constexpr ULONG kActivations = WM_USER + 0x107;
constexpr ULONG kQuit = 0x002A;                  // the window system's WM_QUIT: leaves the bus and ends
constexpr ULONG kPostedCallBack = WM_USER + 0x109;  // posted: sends kEcho(mp1) to the caller at once
constexpr ULONG kPostsAroundSend = WM_USER + 0x10B;  // to the caller: posts kEcho 1, 2, sends 3, posts 4
constexpr ULONG kEchoSum = WM_USER + 0x10A;         // the sum of the answers kPostedCallBack got
}  // namespace peer
