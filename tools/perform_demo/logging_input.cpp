/*
 * Puts a logging layer around the keyboard without changing what the caller receives. The backend
 * wraps the input system it creates, that wraps the keyboards it creates, and the keyboard writes
 * down the records of each successful read. Results and data come from the inner objects, which
 * the system and keyboard wrappers own. The stream is only borrowed and passed down the chain, so
 * it must outlive them all.
 */
#include "logging_input.h"

namespace demo {
namespace {

class LoggingKeyboard : public platform::KeyboardDevice {
 public:
  LoggingKeyboard(std::unique_ptr<platform::KeyboardDevice> inner, std::FILE* out)
      : inner_(std::move(inner)), out_(out) {}
  int setDataFormat() override { return inner_->setDataFormat(); }
  int setCooperativeLevel(platform::WindowHandle window, uint32_t flags) override {
    return inner_->setCooperativeLevel(window, flags);
  }
  int setBufferSize(uint32_t records) override { return inner_->setBufferSize(records); }
  int acquire() override { return inner_->acquire(); }
  int unacquire() override { return inner_->unacquire(); }
  bool addKeyChange(uint8_t dik, bool down, uint32_t timeStampMs) override {
    return inner_->addKeyChange(dik, down, timeStampMs);
  }
  uint32_t freeRecords() const override { return inner_->freeRecords(); }
  // The inner call runs first because the loop relies on the count it leaves behind. The flags are
  // passed on but play no part in the logging.
  int getDeviceData(platform::KeyEventRecord* buffer, uint32_t& count, uint32_t flags) override {
    int result = inner_->getDeviceData(buffer, count, flags);
    if (platform::inputSucceeded(result)) {
      for (uint32_t i = 0; i < count; ++i)
        std::fprintf(out_, "%s 0x%02X\n", (buffer[i].dwData & platform::KEY_DOWN_BIT) ? "keyDown" : "keyUp",
                     static_cast<unsigned>(buffer[i].dwOfs & 0xFF));
      // Flushing makes key lines visible at once to a reader of the log, and reads without records
      // cost no flush.
      if (count) std::fflush(out_);
    }
    return result;
  }

 private:
  std::unique_ptr<platform::KeyboardDevice> inner_;
  std::FILE* out_;
};

class LoggingSystem : public platform::InputSystem {
 public:
  LoggingSystem(std::unique_ptr<platform::InputSystem> inner, std::FILE* out) : inner_(std::move(inner)), out_(out) {}
  int createKeyboard(std::unique_ptr<platform::KeyboardDevice>& out) override {
    std::unique_ptr<platform::KeyboardDevice> device;
    int result = inner_->createKeyboard(device);
    // If no device was created, out is left as it was and the caller gets the inner result
    // unchanged.
    if (device) out = std::make_unique<LoggingKeyboard>(std::move(device), out_);
    return result;
  }

 private:
  std::unique_ptr<platform::InputSystem> inner_;
  std::FILE* out_;
};

}  // namespace

int LoggingInputBackend::createInputSystem(platform::InstanceHandle instance, uint32_t version,
                                           std::unique_ptr<platform::InputSystem>& out) {
  std::unique_ptr<platform::InputSystem> system;
  int result = inner_.createInputSystem(instance, version, system);
  if (system) out = std::make_unique<LoggingSystem>(std::move(system), out_);
  return result;
}

}  // namespace demo
