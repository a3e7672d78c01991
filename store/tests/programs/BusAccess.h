#pragma once
// The few message-bus calls that the record store's two-program tests make themselves.
// The test executables and helper programs of store/ link qdstore alone, which carries the
// bus as a private dependency, so the calls are taken from the loaded bus library by name.
#include <dlfcn.h>

#include <functional>
#include <string>

#include "platform/pm/pmtypes.h"

namespace store_testing {

class BusAccess {
 public:
  BusAccess() {
    lib_ = dlopen("libplatform_bus.so", RTLD_NOW | RTLD_GLOBAL);
    if (lib_ == nullptr) return;
    start_ = reinterpret_cast<StartFn>(
        dlsym(lib_, "_ZN5pmbus5StartERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"));
    stop_ = reinterpret_cast<VoidFn>(dlsym(lib_, "_ZN5pmbus4StopEv"));
    windowThread_ = reinterpret_cast<VoidFn>(dlsym(lib_, "_ZN5pmbus15SetWindowThreadEv"));
    allocate_ = reinterpret_cast<AllocateFn>(dlsym(lib_, "_ZN5pmbus14AllocateHandleEv"));
    delivery_ = reinterpret_cast<DeliveryFn>(
        dlsym(lib_, "_ZN5pmbus16SetLocalDeliveryESt8functionIFmjjmmEES0_IFvvEE"));
    addEntry_ = reinterpret_cast<AddEntryFn>(dlsym(
        lib_, "_ZN5pmbus14AddSwitchEntryERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj"));
    wait_ = reinterpret_cast<WaitFn>(dlsym(lib_, "_ZN5pmbus12WaitIncomingEi"));
    drain_ = reinterpret_cast<VoidFn>(dlsym(lib_, "_ZN5pmbus13DrainIncomingEv"));
  }
  bool ok() const {
    return start_ && stop_ && windowThread_ && allocate_ && delivery_ && addEntry_ && wait_ && drain_;
  }
  bool Start(const std::string& name) const { return start_(name); }
  void Stop() const { stop_(); }
  void SetWindowThread() const { windowThread_(); }
  HWND AllocateHandle() const { return allocate_(); }
  void SetLocalDelivery(std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)> d,
                        std::function<void()> w) const {
    delivery_(std::move(d), std::move(w));
  }
  ULONG AddSwitchEntry(const std::string& title, HWND hwnd) const { return addEntry_(title, hwnd); }
  bool WaitIncoming(int ms) const { return wait_(ms); }
  void DrainIncoming() const { drain_(); }

 private:
  using StartFn = bool (*)(const std::string&);
  using VoidFn = void (*)();
  using AllocateFn = HWND (*)();
  using DeliveryFn = void (*)(std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>,
                              std::function<void()>);
  using AddEntryFn = ULONG (*)(const std::string&, HWND);
  using WaitFn = bool (*)(int);
  void* lib_ = nullptr;
  StartFn start_ = nullptr;
  VoidFn stop_ = nullptr, windowThread_ = nullptr, drain_ = nullptr;
  AllocateFn allocate_ = nullptr;
  DeliveryFn delivery_ = nullptr;
  AddEntryFn addEntry_ = nullptr;
  WaitFn wait_ = nullptr;
};

// The message that ends the helper program.
inline constexpr ULONG kQuitMessage = 0x1FFF;

}  // namespace store_testing
