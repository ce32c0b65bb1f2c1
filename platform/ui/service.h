#pragma once

#include <atomic>

namespace ovra {

// The replaceable services of the UI layer (message boxes, file and font
// dialogs, the desktop) follow one pattern:
//
//   class MessageBoxService {
//   public:
//       static MessageBoxService& Default();  // the real, Qt-backed one
//       virtual ~MessageBoxService() = default;
//       virtual ... = 0;                       // what callers need
//   };
//
// Code calls CurrentService<MessageBoxService>() (or the free functions of the
// service's header, which do), never Default() directly. A test puts its own
// implementation in place for a scope:
//
//   ScriptedMessageBoxes boxes;  // tests/support/ui: installs itself
//   // or: ScopedServiceOverride<MessageBoxService> use(my_fake);
//
// The services: MessageBoxService (platform/ui/message_box.h),
// FileDialogService (file_dialogs.h), FontDialogService (font_dialog.h),
// DesktopService (desktop_services.h), ColorDialogService (color_dialog.h),
// SystemColorService (drawing/system_colors_service.h). Their test stand-ins
// are in tests/support/ui/scripted_services.h. A new service follows the same
// form and gets its stand-in there.
//
// The overrides nest: the innermost one is current, and each restores the one
// it replaced. Install and remove them on the UI thread; the slot itself is
// atomic so a worker thread reading it is not a data race.
template <class Service>
std::atomic<Service*>& ServiceOverrideSlot()
{
    static std::atomic<Service*> slot{nullptr};
    return slot;
}

template <class Service>
Service& CurrentService()
{
    Service* replacement = ServiceOverrideSlot<Service>().load(std::memory_order_acquire);
    return replacement != nullptr ? *replacement : Service::Default();
}

template <class Service>
class ScopedServiceOverride {
public:
    explicit ScopedServiceOverride(Service& replacement)
        : previous_(ServiceOverrideSlot<Service>().exchange(&replacement, std::memory_order_acq_rel))
    {
    }
    ~ScopedServiceOverride() { ServiceOverrideSlot<Service>().store(previous_, std::memory_order_release); }
    ScopedServiceOverride(const ScopedServiceOverride&) = delete;
    ScopedServiceOverride& operator=(const ScopedServiceOverride&) = delete;

private:
    Service* previous_;
};

}  // namespace ovra
