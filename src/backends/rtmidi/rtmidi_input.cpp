/*
 * Runs the RtMidi work on one worker thread and passes arriving messages to the program. The
 * worker picks the MIDI system and opens the virtual port, then waits for requests; connectPorts
 * leaves one and returns at once, and connect replaces the open inputs. Messages take another
 * path: RtMidi's callback stamps them with the program clock and either queues them for
 * readMessages or hands timing to the listener. mutex_ guards the request and the results the
 * getters read, timingMutex_ the listener.
 */
#include "backends/rtmidi/rtmidi_input.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <RtMidi.h>

#include "backends/common/midi_timing.h"
#include "platform/clock.h"

namespace platform::rtmidi {
namespace {

constexpr unsigned QUEUE_SIZE_LIMIT = 1024;

// A JACK server listens on a socket named after it and the user; one that
// accepts a connection is running (a file left by a crashed server is not).
bool jackServerRuns() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  const std::string server = name && *name ? name : "default";
  const std::string path = "/dev/shm/jack_" + server + "_" + std::to_string(getuid()) + "_0";
  sockaddr_un address{};
  // A path of exactly the field's size is refused too, so the zeroed address keeps a null after
  // the path.
  if (path.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool runs = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return runs;
}

RtMidi::Api apiOf(MidiSystem system) {
  return system == MidiSystem::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

// RtMidi reports through this instead of the standard error once it is set.
void onError(RtMidiError::Type, const std::string&, void*) {}

}  // namespace

MidiSystem findMidiSystem() {
  if (jackServerRuns()) return MidiSystem::Jack;
  if (access("/dev/snd/seq", R_OK | W_OK) == 0) return MidiSystem::AlsaSequencer;
  return MidiSystem::None;
}

void RtMidiInput::onMessage(double, std::vector<unsigned char>* bytes, void* self) {
  if (bytes && self) static_cast<RtMidiInput*>(self)->arrived(bytes->data(), bytes->size());
}

void RtMidiInput::arrived(const uint8_t* bytes, size_t size) {
  // Status bytes from 0xF0 up are system messages: 0xF8, the clock, is handled here, while 0x90, a
  // note on, goes to the queue.
  if (size > 0 && bytes[0] >= 0xF0) {
    // Other system messages (sysex and active sensing are not even passed
    // on by RtMidi) go nowhere.
    MidiTiming timing;
    if (!readMidiTiming(bytes, size, programClock().nowUs(), timing)) return;
    // Held during the call, so setTimingListener cannot return while the old listener is still
    // running. A listener must therefore not call setTimingListener itself.
    std::lock_guard lock(timingMutex_);
    if (timing_) timing_(timing);
    return;
  }
  queue_.push(bytes, size, programClock().nowMs());
}

void RtMidiInput::setTimingListener(std::function<void(const MidiTiming&)> listener) {
  std::lock_guard lock(timingMutex_);
  timing_ = std::move(listener);
}

RtMidiInput::RtMidiInput(std::function<void()> notice, const std::string& portName) : portName_(portName) {
  // Set before the worker starts, because messages can arrive as soon as it has opened a port.
  queue_.setArrivalNotice(std::move(notice));
  worker_ = std::thread([this] { run(); });
}

RtMidiInput::~RtMidiInput() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // A connect in progress is finished first; a request still waiting is dropped, as run tests
  // stop_ before taking it.
  worker_.join();
}

size_t RtMidiInput::readMessages(MidiMessage* buffer, size_t capacity) { return queue_.pop(buffer, capacity); }

void RtMidiInput::connectPorts(const std::string& only) {
  {
    std::lock_guard lock(mutex_);
    // A newer request overwrites one not yet taken. busy_ rises here and not in the worker, so
    // that a waitIdle right after this call does wait.
    request_ = only;
    busy_ = true;
  }
  wake_.notify_all();
}

std::vector<std::string> RtMidiInput::portNames() const {
  std::lock_guard lock(mutex_);
  return ports_;
}

void RtMidiInput::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !busy_; });
}

MidiSystem RtMidiInput::system() const {
  std::lock_guard lock(mutex_);
  return system_;
}

bool RtMidiInput::available() const {
  std::lock_guard lock(mutex_);
  return !looked_ || system_ != MidiSystem::None;
}

size_t RtMidiInput::connectedPorts() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

std::unique_ptr<RtMidiIn> RtMidiInput::makeInput() {
  try {
    // system_ is read without the lock because only this thread writes it, in openVirtualPort.
    auto input = std::make_unique<RtMidiIn>(apiOf(system_), portName_, QUEUE_SIZE_LIMIT);
    input->setErrorCallback(onError, nullptr);
    // RtMidi drops timing messages unless told otherwise; sysex and active
    // sensing stay dropped.
    input->ignoreTypes(true, false, true);
    input->setCallback(&RtMidiInput::onMessage, this);
    return input;
  } catch (const RtMidiError&) {
    return nullptr;
  }
}

void RtMidiInput::openVirtualPort() {
  const MidiSystem found = findMidiSystem();
  {
    std::lock_guard lock(mutex_);
    system_ = found;
    looked_ = true;
  }
  if (found == MidiSystem::None) {
    std::fprintf(stderr, "velvamix: no MIDI (no ALSA sequencer, no JACK server); playing from the keyboard only\n");
    return;
  }
  virtual_ = makeInput();
  if (!virtual_) return;
  try {
    virtual_->openVirtualPort(portName_);
  } catch (const RtMidiError&) {
    virtual_.reset();
  }
}

void RtMidiInput::connect(const std::string& only) {
  inputs_.clear();
  std::vector<std::string> names;
  // The virtual port's object also lists the system's ports; without it the list is empty and the
  // count 0.
  if (virtual_) {
    // An error part way ends the loop but keeps the names and inputs gathered so far.
    try {
      const unsigned count = virtual_->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        const std::string name = virtual_->getPortName(i);
        // Our own ports are inputs and not listed; a name that starts like
        // ours is still left out, so two copies never feed each other.
        if (name.rfind(portName_ + ":", 0) == 0) continue;
        names.push_back(name);
        // Tested after the name is listed, so portNames also shows ports left unconnected.
        if (!only.empty() && name != only) continue;
        auto input = makeInput();
        if (!input) continue;
        input->openPort(i, "in");
        if (input->isPortOpen()) inputs_.push_back(std::move(input));
      }
    } catch (const RtMidiError&) {
    }
  }
  std::lock_guard lock(mutex_);
  ports_ = std::move(names);
  connected_ = inputs_.size();
}

void RtMidiInput::run() {
  openVirtualPort();
  std::unique_lock lock(mutex_);
  for (;;) {
    // The lock is held from connect's end until the wait, so a request made during connect keeps
    // busy_ true and wakes no waitIdle early.
    busy_ = request_.has_value();
    if (!busy_) idle_.notify_all();
    wake_.wait(lock, [this] { return stop_ || request_.has_value(); });
    if (stop_) break;
    const std::string only = *request_;
    request_.reset();
    // Released while RtMidi works, so connectPorts and the getters do not wait for it.
    lock.unlock();
    connect(only);
    lock.lock();
  }
  lock.unlock();
  // Closed here so that the RtMidi objects end on the thread that made them, before the queue and
  // listener their callbacks use are destroyed.
  inputs_.clear();
  virtual_.reset();
  lock.lock();
  busy_ = false;
  idle_.notify_all();
}

}  // namespace platform::rtmidi
