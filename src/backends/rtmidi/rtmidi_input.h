#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/midi_queue.h"
#include "platform/midi_input.h"

class RtMidiIn;

namespace platform::rtmidi {

// Which MIDI system this machine has, found without asking a library that
// would complain on the standard error when there is none.
enum class MidiSystem { None, AlsaSequencer, Jack };
MidiSystem findMidiSystem();

// MIDI input through RtMidi, on JACK when a JACK server runs, else on the
// ALSA sequencer. Offers a virtual input port "Velvamix" for the program's
// whole life and connects the system's input ports to ports of its own on
// request. Every RtMidi call runs on a worker thread of this object, so
// nothing here blocks its caller; RtMidi's own threads only queue messages
// and hand timing messages to the timing listener.
class RtMidiInput : public MidiInput {
 public:
  // notice: called on a MIDI thread after each queued message.
  explicit RtMidiInput(std::function<void()> notice = {}, const std::string& portName = "Velvamix");
  ~RtMidiInput() override;
  RtMidiInput(const RtMidiInput&) = delete;
  RtMidiInput& operator=(const RtMidiInput&) = delete;

  size_t readMessages(MidiMessage* buffer, size_t capacity) override;
  void connectPorts(const std::string& only) override;
  std::vector<std::string> portNames() const override;
  uint64_t droppedMessages() const override { return queue_.dropped(); }
  // The listener is called on RtMidi's threads; once this returns, the one
  // it replaced is called no more.
  void setTimingListener(std::function<void(const MidiTiming&)> listener) override;

  // Blocks until the worker has done everything asked so far (tests).
  void waitIdle();
  // The system found at start, and how many ports are connected now.
  MidiSystem system() const;
  size_t connectedPorts() const;
  // Until the worker has looked, a system is assumed to be there.
  bool available() const override;

 private:
  static void onMessage(double, std::vector<unsigned char>* bytes, void* self);
  // On RtMidi's threads: one message off the wire.
  void arrived(const uint8_t* bytes, size_t size);
  void run();
  void openVirtualPort();
  void connect(const std::string& only);
  std::unique_ptr<RtMidiIn> makeInput();

  MidiQueue queue_;
  std::string portName_;
  std::mutex timingMutex_;
  std::function<void(const MidiTiming&)> timing_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool stop_ = false;
  bool busy_ = true;  // the start-up is work too
  std::optional<std::string> request_;
  std::vector<std::string> ports_;
  MidiSystem system_ = MidiSystem::None;
  bool looked_ = false;
  size_t connected_ = 0;

  // Used on the worker thread only.
  std::unique_ptr<RtMidiIn> virtual_;
  std::vector<std::unique_ptr<RtMidiIn>> inputs_;

  std::thread worker_;
};

}  // namespace platform::rtmidi
