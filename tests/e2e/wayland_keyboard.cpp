// A keyboard for the end-to-end run on a Wayland compositor: one virtual
// keyboard with the standard "us" keymap, kept for the whole run (a keyboard
// made per key makes the compositor move the focus again, and keys get lost),
// driven by lines on standard input:
//   down KEY | up KEY | tap KEY | sleep MS
// KEY is a key symbol of the keymap's first level (m, q, Alt_L, F4) or an
// evdev key code in decimal. The modifier state follows the keys, as a real
// keyboard's does: the compositor takes it from the client. Prints "ready"
// once the compositor has the keymap and "ok LINE" after each line it has
// taken; at the end of the input, releases the keys still down.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual_keyboard_v1-client-protocol.h"

namespace {

template <auto Free>
struct Deleter {
  template <typename T>
  void operator()(T* p) const {
    Free(p);
  }
};
template <typename T, auto Free>
using Owned = std::unique_ptr<T, Deleter<Free>>;

void freeText(char* text) { std::free(text); }

struct Globals {
  wl_seat* seat = nullptr;
  zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    globals->manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener REGISTRY_LISTENER = {onGlobal, onGlobalRemove};

uint32_t nowMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The evdev code of KEY, or -1: a decimal code, or the first key whose
// first level in the first layout gives that key symbol.
int evdevCode(xkb_keymap* keymap, const std::string& key) {
  if (!key.empty() && key.find_first_not_of("0123456789") == std::string::npos) {
    // evdev codes end at KEY_MAX, 0x2ff.
    long code = std::strtol(key.c_str(), nullptr, 10);
    return key.size() <= 3 && code <= 0x2ff ? static_cast<int>(code) : -1;
  }
  xkb_keysym_t wanted = xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_NO_FLAGS);
  if (wanted == XKB_KEY_NoSymbol) return -1;
  for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
    const xkb_keysym_t* syms = nullptr;
    int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
    for (int i = 0; i < count; ++i) {
      // xkb key codes are evdev codes plus 8.
      if (syms[i] == wanted) return static_cast<int>(code) - 8;
    }
  }
  return -1;
}

class Keyboard {
 public:
  Keyboard(zwp_virtual_keyboard_v1* keyboard, xkb_keymap* keymap)
      : keyboard_(keyboard), keymap_(keymap), state_(xkb_state_new(keymap)) {}

  bool upload() {
    Owned<char, freeText> text(xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!text || !state_) return false;
    const size_t size = std::strlen(text.get()) + 1;
    int fd = memfd_create("velvamix-test-keymap", MFD_CLOEXEC);
    if (fd < 0) return false;
    bool written = write(fd, text.get(), size) == static_cast<ssize_t>(size);
    if (written) zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, size);
    close(fd);
    return written;
  }

  void key(int code, bool down) {
    zwp_virtual_keyboard_v1_key(keyboard_, nowMs(), static_cast<uint32_t>(code),
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (down) {
      held_.insert(code);
    } else {
      held_.erase(code);
    }
    if (xkb_state_update_key(state_.get(), static_cast<xkb_keycode_t>(code + 8), down ? XKB_KEY_DOWN : XKB_KEY_UP) &
        (XKB_STATE_MODS_EFFECTIVE | XKB_STATE_LAYOUT_EFFECTIVE)) {
      zwp_virtual_keyboard_v1_modifiers(keyboard_, xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_DEPRESSED),
                                        xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LATCHED),
                                        xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LOCKED),
                                        xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE));
    }
  }

  void releaseAll() {
    while (!held_.empty()) key(*held_.begin(), false);
  }

 private:
  zwp_virtual_keyboard_v1* keyboard_;
  xkb_keymap* keymap_;
  Owned<xkb_state, xkb_state_unref> state_;
  std::set<int> held_;
};

}  // namespace

int main() {
  Owned<wl_display, wl_display_disconnect> display(wl_display_connect(nullptr));
  if (!display) {
    std::cerr << "wayland_keyboard: no Wayland display (WAYLAND_DISPLAY, XDG_RUNTIME_DIR)\n";
    return 1;
  }
  Globals globals;
  Owned<wl_registry, wl_registry_destroy> registry(wl_display_get_registry(display.get()));
  wl_registry_add_listener(registry.get(), &REGISTRY_LISTENER, &globals);
  wl_display_roundtrip(display.get());
  Owned<wl_seat, wl_seat_destroy> seat(globals.seat);
  Owned<zwp_virtual_keyboard_manager_v1, zwp_virtual_keyboard_manager_v1_destroy> manager(globals.manager);
  if (!seat || !manager) {
    std::cerr << "wayland_keyboard: the compositor offers no " << (seat ? "virtual keyboard manager" : "seat") << "\n";
    return 1;
  }

  Owned<xkb_context, xkb_context_unref> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
  Owned<xkb_keymap, xkb_keymap_unref> keymap(
      context ? xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr);
  if (!keymap) {
    std::cerr << "wayland_keyboard: the us keymap does not compile (xkb-data missing?)\n";
    return 1;
  }
  Owned<zwp_virtual_keyboard_v1, zwp_virtual_keyboard_v1_destroy> virtualKeyboard(
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager.get(), seat.get()));
  Keyboard keyboard(virtualKeyboard.get(), keymap.get());
  if (!keyboard.upload() || wl_display_roundtrip(display.get()) < 0) {
    std::cerr << "wayland_keyboard: the compositor did not take the keymap: " << std::strerror(errno) << "\n";
    return 1;
  }
  std::cout << "ready" << std::endl;

  int status = 0;
  std::string line;
  while (status == 0 && std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command, argument;
    words >> command >> argument;
    if (command.empty() || command[0] == '#') continue;
    if (command == "sleep" && !argument.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argument.c_str())));
    } else if (command == "down" || command == "up" || command == "tap") {
      int code = evdevCode(keymap.get(), argument);
      if (code < 0) {
        std::cerr << "wayland_keyboard: no key \"" << argument << "\" in the us keymap\n";
        status = 2;
        break;
      }
      keyboard.key(code, command != "up");
      if (command == "tap") {
        wl_display_flush(display.get());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        keyboard.key(code, false);
      }
    } else {
      std::cerr << "wayland_keyboard: not a command: " << line << "\n";
      status = 2;
      break;
    }
    if (wl_display_roundtrip(display.get()) < 0) {
      std::cerr << "wayland_keyboard: the compositor went away\n";
      return 1;
    }
    std::cout << "ok " << line << std::endl;
  }
  keyboard.releaseAll();
  wl_display_roundtrip(display.get());
  return status;
}
